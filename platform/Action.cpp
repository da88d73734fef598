/*
 * Turns frame time into progress for timed actions and fires instant ones once per start;
 * startWithTarget resets both, so an object can run again.
 */
#include "platform/Action.h"

namespace eng {

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    finished_ = false;
}

void ActionInterval::step(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    float t = 1.f;
    // The tolerance ends the action when summed frame times fall a hair short.
    if (duration_ > 0.f && elapsed_ + kTimeEpsilon < duration_) t = static_cast<float>(elapsed_ / duration_);
    if (t >= 1.f) finished_ = true;
    update(t);
}

bool ActionInterval::isDone() const { return finished_; }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float /*dt*/) {
    if (done_) return;
    done_ = true;
    update(1.f);
}

}  // namespace eng
