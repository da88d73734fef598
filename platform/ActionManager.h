// Runs every node's actions, in the order they were started.
#pragma once

#include <vector>

#include "platform/Action.h"

namespace eng {

class ActionManager {
public:
    void addAction(Action* action, Node* target);
    void update(float dt);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t numberOfRunningActionsInTarget(const Node* target) const;
    // An action is running on a node on the stage (so the next frame differs from this one).
    bool hasRunningActions() const;
    void clear();

private:
    struct Entry {
        Node* target;
        RefPtr<Action> action;
        bool dead = false;
    };
    std::vector<Entry> entries_;
    bool updating_ = false;
    void compact();
};

}  // namespace eng
