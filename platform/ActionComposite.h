// Actions made of other actions: one after another (Sequence), together (Spawn), a number of
// times (Repeat) and without end (RepeatForever).
//
// Composites run on time rather than on progress: within one frame step the time left over when
// an inner action ends flows straight into the next one, so nothing lags a frame; every inner
// action is finished with progress exactly 1, and an instant inside fires in the step in which the
// composite passes its point in time. Inner actions that are themselves composites are driven on
// time too (in double precision), so nesting keeps frame timing exact.
//
// Under an ease curve a composite is driven by eased progress; an overshooting curve (back,
// elastic) finishes it when the curve first reaches 1.
#pragma once

#include <concepts>
#include <vector>

#include "platform/Action.h"

namespace eng {

class CompositeAction;

namespace detail {
// Brings `action` (started, not finished) to `time` seconds into it; `finish` ends it exactly.
void driveAction(FiniteTimeAction* action, double time, bool finish);
}  // namespace detail

class CompositeAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Progress t maps to t x duration seconds; t >= 1 finishes.
    void update(float t) override;

protected:
    CompositeAction() : ActionInterval(0.f) {}
    void setLength(double seconds);
    // Brings the inner actions to `time` seconds after the start; `finish` ends them all. Must
    // return as soon as target_ is cleared (an inner call-back stopped this action).
    virtual void seek(double time, bool finish) = 0;
    double length_ = 0;

    friend void detail::driveAction(FiniteTimeAction* action, double time, bool finish);
};

class Sequence : public CompositeAction {
public:
    template <class... A>
    requires(std::convertible_to<A, FiniteTimeAction*>&&...) static Sequence* create(A... actions) {
        return createWithVector({static_cast<FiniteTimeAction*>(actions)...});
    }
    // Null entries are skipped with a warning.
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;

protected:
    void seek(double time, bool finish) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> starts_;  // start of each action, seconds after the sequence's start
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public CompositeAction {
public:
    template <class... A>
    requires(std::convertible_to<A, FiniteTimeAction*>&&...) static Spawn* create(A... actions) {
        return createWithVector({static_cast<FiniteTimeAction*>(actions)...});
    }
    // Null entries are skipped with a warning.
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;

protected:
    void seek(double time, bool finish) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> done_;
};

// Runs the action `times` times; each run restarts it (a "To" action re-reads its start value).
class Repeat : public CompositeAction {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    unsigned getRunsDone() const { return count_; }

protected:
    void seek(double time, bool finish) override;

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 0;
    unsigned count_ = 0;
    bool innerStarted_ = false;
};

// Restarts the action each time it ends, carrying over the time left in that step. Never done.
// A zero-length action runs once per step.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    RepeatForever* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    unsigned getRunsDone() const { return count_; }

private:
    RefPtr<ActionInterval> inner_;
    double local_ = 0;  // seconds into the present run
    unsigned count_ = 0;
};

}  // namespace eng
