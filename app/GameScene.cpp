/*
 * Assembles a room scene from back to front: background, shared UI layer, room, menu bar.
 * createScene stores the index in _toolIndex before building anything, because init and the layers
 * read it from there. The room is handed the UI node of the GameMain made just before it, so that
 * order has to stay.
 */
#include "app/GameScene.h"

#include "app/GameBGLayer.h"
#include "app/GameData.h"
#include "app/GameMain.h"
#include "app/GameSoundManager.h"
#include "app/MenuLayer.h"
#include "app/RoomPictures.h"
#include "app/RoomTable.h"
#include "platform/Director.h"
#include "platform/TextureCache.h"

int GameScene::_toolIndex = 0;
bool GameScene::isrefresh = false;
int GameScene::_houseIndex = 0;
GameScene* GameScene::gameScene = nullptr;
GameMain* GameScene::gameMediator = nullptr;
float GameScene::menuOffY = 0.f;

GameScene::~GameScene() {
    if (gameScene == this) gameScene = nullptr;
}

void GameScene::resetStatics() {
    _toolIndex = 0;
    isrefresh = false;
    _houseIndex = 0;
    gameScene = nullptr;
    gameMediator = nullptr;
    menuOffY = 0.f;
}

eng::Scene* GameScene::createScene(int toolIndex, bool refresh) {
    _toolIndex = toolIndex;
    isrefresh = refresh;
    // Where there are decoding threads, they decode the room's pictures while it is built.
    if (eng::TextureCache::getInstance()->decodeThreads() > 0) prefetchRoomPictures(toolIndex);
    GameScene* layer = GameScene::create();
    eng::Scene* scene = eng::Scene::create();
    if (layer) scene->addChild(layer);
    return scene;
}

GameScene* GameScene::create() { return eng::createAutoreleased<GameScene>(); }

const char* GameScene::roomMusic(int toolIndex) {
    // Rooms 6 to 8 share one track; the interlude and the contest, 9 and 10, use that of the dish
    // rooms.
    return toolIndex >= kRoomFoodChoice && toolIndex <= kRoomArrangement ? "bg_makeup.mp3" : "zhizuo.mp3";
}

void GameScene::roomMenuFlags(int toolIndex, bool& again, bool& next) {
    again = toolIndex == kRoomBoxChoice || toolIndex == kRoomContest;
    next = toolIndex == kRoomArrangement;
}

bool GameScene::init() {
    if (!eng::Layer::init()) return false;
    initRoomContent();
    return true;
}

void GameScene::initRoomContent() {
    bgLayer_ = GameBGLayer::create(_toolIndex);
    if (bgLayer_) addChild(bgLayer_);
    GameMain* main = GameMain::create();
    if (main) addChild(main);
    // Set before the room is created, so the room can already reach the UI layer through it.
    gameMediator = main;

    // An index outside 0 to 10 still gets a background, UI and menu bar, but no music and no room.
    if (_toolIndex >= 0 && _toolIndex <= kRoomContest) {
        GameSoundManager::getInstance()->playBgSound(roomMusic(_toolIndex));
        room_ = createRoomForIndex(_toolIndex, main ? main->getUINode() : nullptr);
        if (room_) {
            addChild(room_);
            room_->setTag(kRoomTag);
        }
        // The interlude is not recorded: going from room 8 to 9 leaves 8 here, and that is the
        // room the menu's refresh button reopens.
        if (_toolIndex != kRoomInterlude) _houseIndex = _toolIndex;
    }
    roomMenuFlags(_toolIndex, menuAgain_, menuNext_);
    createMenuLayer(menuAgain_, menuNext_);
    // Until this line the static still names the previous room host, if there is one.
    gameScene = this;
}

void GameScene::createMenuLayer(bool withAgainButton, bool withNextButton) {
    menuAgain_ = withAgainButton;
    menuNext_ = withNextButton;
    menuLayer_ = MenuLayer::create();
    addChild(menuLayer_);
    // The interlude has no menu; the box choice shows it only once two dishes are done.
    const bool noMenu =
        _toolIndex == kRoomInterlude || (_toolIndex == kRoomBoxChoice && GameData::getInstance()->getFoodNum() < 2);
    // The null touch makes this a pure layout pass that builds the buttons. In the box choice with
    // one finished dish it is skipped, and the layer stays empty.
    if (!noMenu) menuLayer_->menuButton1(nullptr, false, withAgainButton, withNextButton);
}

void GameScene::onEnter() {
    eng::Layer::onEnter();
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return false; };
    eng::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}
