// The room host: builds any room of the game from its room index, with the background layer,
// the shared UI layer, the room itself (tag 100) and the menu bar on top.
#pragma once

#include "platform/Scene.h"

class GameBGLayer;
class GameMain;
class MenuLayer;

// Room indexes.
enum ToolIndex {
    kRoomHamburger = 0,
    kRoomPizza = 1,
    kRoomCake = 2,
    kRoomSushi = 3,
    kRoomSandwich = 4,
    kRoomDonut = 5,
    kRoomFoodChoice = 6,
    kRoomBoxChoice = 7,
    kRoomArrangement = 8,
    kRoomInterlude = 9,
    kRoomContest = 10,
};

class GameScene : public eng::Layer {
public:
    static constexpr int kRoomTag = 100;

    // Builds the scene of a room; the caller replaces the running scene with it.
    static eng::Scene* createScene(int toolIndex, bool refresh);
    static GameScene* create();
    bool init() override;
    void onEnter() override;

    // Creates the menu bar on top and runs its first layout pass.
    void createMenuLayer(bool withAgainButton, bool withNextButton);

    MenuLayer* getMenuLayer() const { return menuLayer_; }
    GameBGLayer* getBGLayer() const { return bgLayer_; }
    bool getMenuFlagAgain() const { return menuAgain_; }
    bool getMenuFlagNext() const { return menuNext_; }
    // The room object of this scene, or null when the index has no room (yet).
    eng::Node* getRoom() const { return room_; }

    // The music and menu flags of a room index.
    static const char* roomMusic(int toolIndex);
    static void roomMenuFlags(int toolIndex, bool& again, bool& next);

    static int _toolIndex;
    static bool isrefresh;
    static int _houseIndex;
    static GameScene* gameScene;
    static GameMain* gameMediator;
    static float menuOffY;

    static void resetStatics();

protected:
    // Clears the statics that still point at this object, so they never dangle.
    ~GameScene() override;

private:
    void initRoomContent();
    GameBGLayer* bgLayer_ = nullptr;
    MenuLayer* menuLayer_ = nullptr;
    eng::Node* room_ = nullptr;
    bool menuAgain_ = false;
    bool menuNext_ = false;
};
