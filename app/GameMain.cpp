/*
 * Loads a room's UI layout and keeps its root node for the room to search. The room index comes
 * from GameScene::_toolIndex, which must therefore be set before create(), as
 * GameScene::createScene does.
 */
#include "app/GameMain.h"

#include "app/GameScene.h"
#include "framework/GameReaderManager.h"

GameMain* GameMain::gameMainInstance = nullptr;

void GameMain::resetStatics() {
    gameMainInstance = nullptr;
}

GameMain::~GameMain() {
    if (gameMainInstance == this) gameMainInstance = nullptr;
    // GameScene has its own pointer to this layer. Both are compared with this first, because the
    // next room's layer may already have replaced them.
    if (GameScene::gameMediator == this) GameScene::gameMediator = nullptr;
}

GameMain* GameMain::create() { return eng::createAutoreleased<GameMain>(); }

bool GameMain::init() {
    if (!GameDropMediator::init()) return false;
    toolIndex_ = GameScene::_toolIndex;
    if (toolIndex_ == kRoomBoxChoice)
        uiNode_ = GameReaderManager::getNodeReaderFile("xuanze_biandanghe.csb", "bottom", 0);
    else if (toolIndex_ == kRoomArrangement)
        uiNode_ = GameReaderManager::getNodeReaderFile("biandanghe.csb", "center", 2);
    else
        uiNode_ = GameReaderManager::getNodeReaderFile("zhizuo.csb", "center", 0);
    if (uiNode_) addChild(uiNode_);
    gameMainInstance = this;
    return true;
}

bool GameMain::onTouchBegan(eng::Touch*, eng::Event*) { return false; }
