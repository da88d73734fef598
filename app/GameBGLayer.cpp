/*
 * Builds the lowest layer of a room from the layout its room index selects. init() takes no
 * argument, so create() hands the index over in the static _toolIndex, which has to be set before
 * the object is made.
 */
#include "app/GameBGLayer.h"

#include "framework/GameReaderManager.h"
#include "platform/Director.h"

int GameBGLayer::_toolIndex = 0;
GameBGLayer* GameBGLayer::gameBGLayer = nullptr;

void GameBGLayer::resetStatics() {
    _toolIndex = 0;
    gameBGLayer = nullptr;
}

GameBGLayer::~GameBGLayer() {
    // A new room is built while the old one still exists, so the old layer must leave the pointer
    // alone once the new layer has taken it.
    if (gameBGLayer == this) gameBGLayer = nullptr;
}

GameBGLayer* GameBGLayer::create(int toolIndex) {
    _toolIndex = toolIndex;
    return eng::createAutoreleased<GameBGLayer>();
}

const char* GameBGLayer::backgroundLayout(int toolIndex) {
    switch (toolIndex) {
        case 6:
        case 7: return "bg_xuanze.csb";
        case 8: return "bg_biandanghe.csb";
        case 10: return "bg_pingxuan.csb";
        // The dish rooms, 0 to 5, and the interlude, 9, end up here.
        default: return "BG_zhizuo.csb";
    }
}

bool GameBGLayer::init() {
    if (!eng::Layer::init()) return false;
    root_ = GameReaderManager::getNodeReaderFile(backgroundLayout(_toolIndex), "center", 1);
    if (root_) addChild(root_);
    gameBGLayer = this;
    return true;
}

void GameBGLayer::onEnter() {
    eng::Layer::onEnter();
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    eng::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}
