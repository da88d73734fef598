// Per-node schedules: per-frame updates and interval timers, run in the order they were made.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Node.h"

namespace eng {

class Scheduler {
public:
    void update(float dt);

    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    void schedule(Node* target, Node::ScheduleCallback callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void unschedule(Node* target, const std::string& key);
    bool isScheduled(const Node* target, const std::string& key) const;
    void unscheduleAll(Node* target);
    void clear();
    std::size_t count() const;
    // Nodes on the stage with a per-frame update, for a test of whether the next frame can differ.
    bool anyRunningUpdate(const std::function<bool(const Node*)>& changes) const;
    // Seconds until the first interval or delayed timer of a node on the stage fires; 0 when one
    // fires every frame, infinity when there is none.
    double secondsToNextTimer() const;

private:
    struct Timer {
        Node* target;
        std::string key;  // empty for the per-frame update
        Node::ScheduleCallback callback;
        double interval;
        unsigned repeat;
        double delay;
        double elapsed = 0;
        unsigned fired = 0;
        bool started = false;  // the delay is over
        bool dead = false;
        bool isUpdate = false;
    };
    Timer* find(const Node* target, const std::string& key, bool isUpdate);
    void fire(Timer& t, float dt);

    std::vector<Timer> timers_;
    bool updating_ = false;
};

}  // namespace eng
