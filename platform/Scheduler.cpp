/*
 * Keeps per-frame updates and interval timers in one list and runs them in the order they were
 * added. Removing a timer only marks it dead; the erasing waits for the end of update() or,
 * outside an update, for unscheduleAll() or clear(), so that indexes hold while callbacks run.
 * Targets are plain pointers, so a node has to be unscheduled before it goes away. Timers of a
 * node that is not running stand still.
 */
#include "platform/Scheduler.h"

#include <algorithm>
#include <limits>

namespace eng {

namespace {
// Frame steps are floats; sums of them may miss an interval by a rounding error.
constexpr double kEpsilon = 1e-6;
}  // namespace

Scheduler::Timer* Scheduler::find(const Node* target, const std::string& key, bool isUpdate) {
    for (auto& t : timers_)
        if (!t.dead && t.target == target && t.isUpdate == isUpdate && t.key == key) return &t;
    return nullptr;
}

void Scheduler::scheduleUpdate(Node* target) {
    if (find(target, "", true)) return;
    Timer t{target, "", [target](float dt) { target->update(dt); }, 0, kRepeatForever, 0};
    t.isUpdate = true;
    t.started = true;
    timers_.push_back(std::move(t));
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (Timer* t = find(target, "", true)) t->dead = true;
}

// Replaces a live timer with the same target and key. With a delay the first call comes when the
// delay ends, not an interval later: interval 1, delay 0.5 and repeat 2 give calls at 0.5, 1.5 and
// 2.5, so repeat counts the calls after the first.
void Scheduler::schedule(Node* target, Node::ScheduleCallback callback, float interval, unsigned repeat,
                         float delay, const std::string& key) {
    unschedule(target, key);
    Timer t{target, key, std::move(callback), std::max(0.f, interval), repeat, std::max(0.f, delay)};
    t.started = t.delay <= 0;
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (Timer* t = find(target, key, false)) t->dead = true;
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
        return !t.dead && t.target == target && !t.isUpdate && t.key == key;
    });
}

void Scheduler::unscheduleAll(Node* target) {
    for (auto& t : timers_)
        if (t.target == target) t.dead = true;
    if (!updating_) std::erase_if(timers_, [](const Timer& t) { return t.dead; });
}

void Scheduler::clear() {
    for (auto& t : timers_) t.dead = true;
    if (!updating_) timers_.clear();
}

std::size_t Scheduler::count() const {
    return std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.dead; });
}

bool Scheduler::anyRunningUpdate(const std::function<bool(const Node*)>& changes) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
        return !t.dead && t.isUpdate && t.target->isRunning() && changes(t.target);
    });
}

double Scheduler::secondsToNextTimer() const {
    double next = std::numeric_limits<double>::infinity();
    for (const auto& t : timers_) {
        if (t.dead || t.isUpdate || !t.target->isRunning()) continue;
        const double due = t.started ? t.interval : t.delay;
        next = std::min(next, std::max(0.0, due - t.elapsed));
    }
    return next;
}

void Scheduler::fire(Timer& t, float dt) {
    // The callback may add timers (reallocating the vector) or unschedule itself: call a copy.
    Node::ScheduleCallback callback = t.callback;
    callback(dt);
}

void Scheduler::update(float dt) {
    updating_ = true;
    // Timers made during this update wait for the next frame.
    const std::size_t n = timers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The dead mark is tested first, because the target of a dead timer may no longer exist.
        if (timers_[i].dead || !timers_[i].target->isRunning()) continue;
        // A callback may drop the last other reference to its node; this one holds the node until
        // the step is done.
        RefPtr<Node> keepAlive(timers_[i].target);
        if (timers_[i].isUpdate) {
            fire(timers_[i], dt);
            continue;
        }
        timers_[i].elapsed += dt;
        if (!timers_[i].started) {
            if (timers_[i].elapsed + kEpsilon < timers_[i].delay) continue;
            // Time beyond the delay counts towards the first interval.
            timers_[i].elapsed -= timers_[i].delay;
            timers_[i].started = true;
            ++timers_[i].fired;
            if (timers_[i].repeat != kRepeatForever && timers_[i].fired > timers_[i].repeat)
                timers_[i].dead = true;
            fire(timers_[i], static_cast<float>(timers_[i].delay));
            continue;
        }
        // Fire once per due interval, but at most once a frame for per-frame timers.
        while (!timers_[i].dead && timers_[i].elapsed + kEpsilon >= timers_[i].interval) {
            double interval = timers_[i].interval;
            // With interval 0.1 and 0.25 elapsed, two calls are made and 0.05 stays for the next
            // frame. An interval of 0 calls once with the frame's dt and leaves the loop.
            timers_[i].elapsed = interval > 0 ? timers_[i].elapsed - interval : 0;
            ++timers_[i].fired;
            if (timers_[i].repeat != kRepeatForever && timers_[i].fired > timers_[i].repeat)
                timers_[i].dead = true;
            fire(timers_[i], interval > 0 ? static_cast<float>(interval) : dt);
            if (interval <= 0) break;
        }
    }
    updating_ = false;
    std::erase_if(timers_, [](const Timer& t) { return t.dead; });
}

}  // namespace eng
