// The shared UI layer of a room scene: the room's UI layout, whose nodes (buttons, tool belts,
// pages, dish stages) the rooms look up by name.
#pragma once

#include "framework/GameDropMediator.h"

class GameMain : public GameDropMediator {
public:
    static GameMain* create();
    bool init() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;

    eng::Node* getUINode() const { return uiNode_; }
    int getToolIndex() const { return toolIndex_; }

    static GameMain* gameMainInstance;
    // A new game: the statics above as at start.
    static void resetStatics();

protected:
    // Clears the statics that still point at this object, so they never dangle.
    ~GameMain() override;

private:
    int toolIndex_ = 0;
    eng::Node* uiNode_ = nullptr;
};
