#include "platform/ActionManager.h"

#include <algorithm>

namespace eng {

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    entries_.push_back({target, RefPtr<Action>(action)});
    action->startWithTarget(target);
}

void ActionManager::update(float dt) {
    updating_ = true;
    const std::size_t n = entries_.size();  // actions started during this update wait a frame
    for (std::size_t i = 0; i < n; ++i) {
        if (entries_[i].dead || !entries_[i].target->isRunning()) continue;
        RefPtr<Node> keepTarget(entries_[i].target);
        RefPtr<Action> action = entries_[i].action;
        action->step(dt);
        // The step may have stopped this action (or all of the target's) through a call-back.
        if (!entries_[i].dead && action->isDone()) {
            entries_[i].dead = true;
            action->stop();
        }
    }
    updating_ = false;
    compact();
}

// Dropping an action can destroy the last holder of a node (a call-back's capture), whose clean-up
// comes back here; so the dead entries leave the list first and are released only once the list is
// whole again.
void ActionManager::compact() {
    if (updating_) return;
    std::vector<Entry> dropped;
    std::vector<Entry> kept;
    kept.reserve(entries_.size());
    for (Entry& e : entries_) (e.dead ? dropped : kept).push_back(std::move(e));
    entries_.swap(kept);
    kept.clear();  // only moved-from entries
    dropped.clear();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (auto& e : entries_)
        if (e.target == target && !e.dead) {
            e.dead = true;
            e.action->stop();
        }
    compact();
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : entries_)
        if (e.action.get() == action && !e.dead) {
            e.dead = true;
            e.action->stop();
        }
    compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto& e : entries_)
        if (e.target == target && !e.dead && e.action->getTag() == tag) {
            e.dead = true;
            e.action->stop();
            break;
        }
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto& e : entries_)
        if (e.target == target && !e.dead && e.action->getTag() == tag) return e.action.get();
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.target == target && !e.dead; });
}

bool ActionManager::hasRunningActions() const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const Entry& e) { return !e.dead && e.target->isRunning(); });
}

void ActionManager::clear() {
    for (auto& e : entries_) e.dead = true;
    compact();
}

}  // namespace eng
