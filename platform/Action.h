// Base classes of timed actions. An action is started on a target node, stepped by the action
// manager every frame while the node is on the stage, and stopped when done or when its node
// is cleaned up.
#pragma once

#include "platform/Node.h"
#include "platform/Ref.h"

namespace eng {

class Action : public Ref {
public:
    // A fresh, unstarted copy (repeats restart their inner action from copies).
    virtual Action* clone() const = 0;
    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const = 0;
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies progress t in [0, 1].
    virtual void update(float /*t*/) {}

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    int tag_ = -1;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    FiniteTimeAction* clone() const override = 0;

protected:
    explicit FiniteTimeAction(float duration = 0.f) : duration_(duration < 0.f ? 0.f : duration) {}
    float duration_;
};

// An action spread over its duration. step() turns elapsed time into progress; the last step
// always applies progress exactly 1, and a zero-length action finishes in its first step.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }
    ActionInterval* clone() const override = 0;

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}
    double elapsed_ = 0;
    bool finished_ = false;
};

// An action that happens at once (call-back, show, hide, remove self).
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    ActionInstant* clone() const override = 0;

protected:
    ActionInstant() = default;
    bool done_ = false;
};

// Tolerance when comparing sums of float frame steps with durations.
inline constexpr double kTimeEpsilon = 1e-6;

}  // namespace eng
