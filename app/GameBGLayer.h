// The lowest layer of a room scene: the room's background layout. It takes every touch that
// nothing above took, without swallowing it.
#pragma once

#include "platform/Scene.h"

class GameBGLayer : public eng::Layer {
public:
    static GameBGLayer* create(int toolIndex);
    bool init() override;
    void onEnter() override;

    eng::Node* getRootNode() const { return root_; }
    static const char* backgroundLayout(int toolIndex);

    static int _toolIndex;
    static GameBGLayer* gameBGLayer;
    // A new game: the statics above as at start.
    static void resetStatics();

protected:
    // Clears the statics that still point at this object, so they never dangle.
    ~GameBGLayer() override;

private:
    eng::Node* root_ = nullptr;
};
