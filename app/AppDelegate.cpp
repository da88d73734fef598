/*
 * Starts the game and passes the host's life-cycle events to the director. bentoNativeInit must
 * run before getInstance can return an object; launching then sets the frame rate and runs the
 * logo scene.
 */
#include "app/AppDelegate.h"

#include "app/LogoMediator.h"
#include "platform/Director.h"
#include "platform/Log.h"

AppDelegate* AppDelegate::instance_ = nullptr;

void bentoNativeInit() {
    eng::log(eng::LogLevel::Debug, "main", "bentoNativeInit");
    static AppDelegate app;
    AppDelegate::instance_ = &app;
}

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    director->setAnimationInterval(1.f / 60.f);
    director->runWithScene(LogoMediator::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { eng::Director::getInstance()->pause(); }

void AppDelegate::applicationWillEnterForeground() { eng::Director::getInstance()->resume(); }
