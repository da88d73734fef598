/*
 * Runs groups of inner actions by translating the group's time into time for each of them. step()
 * or update() works out a time and calls seek(), which drives the inner actions through
 * driveAction; that calls seek() again for a nested composite and update() for other actions.
 * RepeatForever has no length, so it keeps its own clock instead of using seek(). A call-back
 * fired while driving can stop the group, so target_ is tested before the run goes on.
 */
#include "platform/ActionComposite.h"

#include <algorithm>

#include "platform/Log.h"

namespace eng {

namespace detail {

// The inner action's own step() is bypassed, so its elapsed_ and finished_ do not advance and the
// caller must record which actions have ended.
void driveAction(FiniteTimeAction* action, double time, bool finish) {
    if (auto* composite = dynamic_cast<CompositeAction*>(action)) {
        composite->seek(finish ? composite->length_ : std::max(time, 0.0), finish);
        return;
    }
    const double duration = action->getDuration();
    if (finish || duration <= 0) {
        action->update(1.f);
        return;
    }
    // An ease curve that dips below zero can ask for a time before the start: -0.2 s is held at
    // progress 0.
    action->update(static_cast<float>(std::clamp(time / duration, 0.0, 1.0)));
}

}  // namespace detail

namespace {

// The non-null entries, each checked; `who` names the composite in the warning.
std::vector<RefPtr<FiniteTimeAction>> collect(const std::vector<FiniteTimeAction*>& actions,
                                              const char* who) {
    std::vector<RefPtr<FiniteTimeAction>> out;
    for (FiniteTimeAction* a : actions) {
        if (a)
            out.emplace_back(a);
        else
            logWarning("action", std::string(who) + ": null action skipped");
    }
    return out;
}

}  // namespace

// --- CompositeAction -------------------------------------------------------------------------

void CompositeAction::setLength(double seconds) {
    length_ = std::max(seconds, 0.0);
    duration_ = static_cast<float>(length_);
}

void CompositeAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
}

void CompositeAction::step(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    const bool finish = elapsed_ + kTimeEpsilon >= length_;
    // Set before seek(), so a call-back fired inside it that restarts this action does not have
    // its reset overwritten afterwards.
    if (finish) finished_ = true;
    seek(finish ? length_ : elapsed_, finish);
}

void CompositeAction::update(float t) {
    seek(static_cast<double>(t) * length_, t >= 1.f);
}

// --- Sequence --------------------------------------------------------------------------------

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = collect(actions, "Sequence");
    double at = 0;
    for (const auto& a : actions_) {
        // Durations 1, 0 and 0.5 give starts 0, 1 and 1 and a length of 1.5.
        starts_.push_back(at);
        at += a->getDuration();
    }
    setLength(at);
    return true;
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    // Inner actions hold run state, so the copy needs its own ones to run independently.
    for (const auto& a : actions_)
        copies.push_back(a->clone());
    return createWithVector(copies);
}

// No inner action starts here; seek() starts each one when its turn comes, the first included.
void Sequence::startWithTarget(Node* target) {
    CompositeAction::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // At most one inner action is running: earlier ones were stopped by seek() and later ones have
    // not started.
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    CompositeAction::stop();
}

void Sequence::seek(double time, bool finish) {
    // One call may pass several actions. With durations 1, 0 and 0.5, moving from 0.9 to 1.2 ends
    // the first, fires the second and brings the third to 0.2. current_ only moves forward here,
    // so time running backwards under an ease curve does not reopen an ended action.
    while (target_ && current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_].get();
        // Each action starts when the one before it ends, so a "To" action starts from there.
        if (!currentStarted_) {
            action->startWithTarget(target_);
            currentStarted_ = true;
        }
        const double local = time - starts_[current_];
        const double duration = action->getDuration();
        if (!finish && local + kTimeEpsilon < duration) {
            detail::driveAction(action, local, false);
            return;
        }
        detail::driveAction(action, duration, true);
        if (!target_) return;  // a call-back inside stopped this sequence (and the action)
        action->stop();
        ++current_;
        currentStarted_ = false;
    }
}

// --- Spawn -----------------------------------------------------------------------------------

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = collect(actions, "Spawn");
    double longest = 0;
    for (const auto& a : actions_)
        longest = std::max(longest, static_cast<double>(a->getDuration()));
    setLength(longest);
    return true;
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : actions_)
        copies.push_back(a->clone());
    return createWithVector(copies);
}

void Spawn::startWithTarget(Node* target) {
    CompositeAction::startWithTarget(target);
    done_.assign(actions_.size(), false);
    for (const auto& a : actions_)
        a->startWithTarget(target);
}

void Spawn::stop() {
    // done_ is empty until the first start, so its size is checked too and an unstarted spawn
    // stops nothing.
    for (std::size_t i = 0; i < actions_.size() && i < done_.size(); ++i)
        if (!done_[i]) {
            done_[i] = true;
            actions_[i]->stop();
        }
    CompositeAction::stop();
}

void Spawn::seek(double time, bool finish) {
    for (std::size_t i = 0; i < actions_.size() && target_; ++i) {
        // With durations 1 and 3, a seek to 1.5 ends the first action and brings the second to
        // 1.5; later calls skip the first.
        if (done_[i]) continue;
        FiniteTimeAction* action = actions_[i].get();
        const double duration = action->getDuration();
        if (!finish && time + kTimeEpsilon < duration) {
            detail::driveAction(action, time, false);
            continue;
        }
        detail::driveAction(action, duration, true);
        // If a call-back stopped the spawn, stop() has already stopped this action, whose done_
        // flag was still false, so it must not be stopped again.
        if (!target_) return;
        done_[i] = true;
        action->stop();
    }
}

// --- Repeat ----------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    // init() and clone() use the inner action unchecked, so null is refused here.
    if (!action) {
        logError("action", "Repeat: no action to repeat");
        return nullptr;
    }
    return createAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    inner_ = RefPtr<FiniteTimeAction>(action);
    times_ = times;
    setLength(static_cast<double>(action->getDuration()) * times);
    return true;
}

Repeat* Repeat::clone() const {
    return create(inner_->clone(), times_);
}

void Repeat::startWithTarget(Node* target) {
    CompositeAction::startWithTarget(target);
    count_ = 0;
    innerStarted_ = false;
}

void Repeat::stop() {
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    CompositeAction::stop();
}

void Repeat::seek(double time, bool finish) {
    const double duration = inner_->getDuration();
    // With finish set, the runs still left are each played to their end; zero times runs nothing.
    while (target_ && count_ < times_) {
        if (!innerStarted_) {
            inner_->startWithTarget(target_);
            innerStarted_ = true;
        }
        // For a 0.5 s action, a seek from 0.9 to 1.2 with one run done gives 0.7, which ends the
        // second run, then 0.2 into the third.
        const double local = time - duration * count_;
        if (!finish && local + kTimeEpsilon < duration) {
            detail::driveAction(inner_.get(), local, false);
            return;
        }
        detail::driveAction(inner_.get(), duration, true);
        if (!target_) return;
        inner_->stop();
        ++count_;
        innerStarted_ = false;
    }
}

// --- RepeatForever ---------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        logError("action", "RepeatForever: no action to repeat");
        return nullptr;
    }
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    inner_ = RefPtr<ActionInterval>(action);
    return true;
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    local_ = 0;
    count_ = 0;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    // The inner action stays started between steps, so a set target_ also means it is running;
    // this must be read before Action::stop() clears it.
    if (target_) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    const double duration = inner_->getDuration();
    local_ += dt;
    if (duration <= 0) {
        // A zero-length action would restart without end within one step: run it once per step.
        detail::driveAction(inner_.get(), 0, true);
        if (!target_) return;
        inner_->stop();
        ++count_;
        local_ = 0;
        inner_->startWithTarget(target_);
        return;
    }
    // A long step can end several runs: with duration 0.5, a local_ of 1.1 ends two and carries
    // 0.1 into the third.
    while (target_ && local_ + kTimeEpsilon >= duration) {
        detail::driveAction(inner_.get(), duration, true);
        if (!target_) return;
        inner_->stop();
        ++count_;
        local_ -= duration;
        inner_->startWithTarget(target_);
    }
    // When the tolerance ended a run early, local_ is slightly negative; driveAction clamps it to
    // the start, and keeping the remainder stops the error from building up.
    if (target_) detail::driveAction(inner_.get(), local_, false);
}

}  // namespace eng
