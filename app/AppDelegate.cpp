/*
 * Starts the game on its logo scene, stops and restarts the frame loop as the host leaves and
 * returns, and puts process-wide state back for a new game. The application object is made in
 * bentoNativeInit, so getInstance() gives null until the host has called that. The life-cycle
 * handlers keep no state of their own and act on the Director directly.
 */
#include "app/AppDelegate.h"

#include "app/ADManager.h"
#include "app/GameBGLayer.h"
#include "app/GameData.h"
#include "app/GameMain.h"
#include "app/GameScene.h"
#include "app/GameSoundManager.h"
#include "app/LogoMediator.h"
#include "app/MenuLayer.h"
#include "app/PrintScreenManager.h"
#include "app/StartScene.h"
#include "bento/BianDangHe.h"
#include "bento/BianDangHe2.h"
#include "bento/XuanZheFood.h"
#include "contest/PingXuan.h"
#include "framework/GameListIconMediator.h"
#include "paint/DrawImageManager.h"
#include "workshops/ButtonMediator.h"
#include "workshops/Pizza.h"
#include "platform/Director.h"
#include "platform/Log.h"

AppDelegate* AppDelegate::instance_ = nullptr;

void bentoNativeInit() {
    eng::log(eng::LogLevel::Debug, "main", "bentoNativeInit");
    // A function-local static is built once, so a further call logs again but keeps the same
    // object.
    static AppDelegate app;
    AppDelegate::instance_ = &app;
}

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    director->setAnimationInterval(1.f / 60.f);
    director->runWithScene(LogoMediator::createScene());
    return true;
}

void AppDelegate::resetForNewGame() {
    // GameScene, GameMain, GameBGLayer and MenuLayer merely null their pointers here and remove
    // nothing from the screen. A scene still alive would run on without them.
    PrintScreenManager::getInstance()->reset();
    GameData::getInstance()->resetForNewGame();
    GameSoundManager::getInstance()->reset();
    ADManager::reset();
    GameScene::resetStatics();
    GameBGLayer::resetStatics();
    GameMain::resetStatics();
    MenuLayer::resetStatics();
    StartScene::resetStatics();
    GameListIconMediator::resetStatics();
    DrawImageManager::resetStatics();
    XuanZheFood::resetStatics();
    BianDangHe::resetStatics();
    BianDangHe2::resetStatics();
    PingXuan::resetStatics();
    ButtonMediator::resetStatics();
    Pizza::resetStatics();
}

void AppDelegate::applicationDidEnterBackground() { eng::Director::getInstance()->pause(); }

void AppDelegate::applicationWillEnterForeground() { eng::Director::getInstance()->resume(); }
