// The room base with the drag-and-drop machinery every room shares: the room picks the item the
// finger holds (the drop target); the base hides it, shows a floating copy (the drag icon) under
// the finger and either lets the room consume it or flies the copy home.
#pragma once

#include "framework/GameMediator.h"

namespace eng {
class Sprite;
}

class GameDropMediator : public GameMediator {
public:
    bool init() override;

    virtual eng::Node* getClickTargetNode() const { return clickTargetNode_; }
    virtual void setClickTargetNode(eng::Node* n) { clickTargetNode_ = n; }
    virtual eng::Node* getDropTargetNode() const { return dropTargetNode_; }
    virtual void setDropTargetNode(eng::Node* n) { dropTargetNode_ = n; }
    virtual int getPageMaxNum() const { return pageMaxNum_; }
    virtual void setPageMaxNum(int n) { pageMaxNum_ = n; }
    // The room's reaction to an item dropped without being consumed.
    virtual void onVirtualDropEnd(eng::Touch* touch);

    eng::Sprite* getDropIcon() const { return dropIcon_; }

protected:
    eng::Sprite* dropIcon_ = nullptr;  // a child of the room while shown
    int unused_ = 0;
    eng::Node* clickTargetNode_ = nullptr;
    eng::Node* dropTargetNode_ = nullptr;
    int pageMaxNum_ = 0;
};
