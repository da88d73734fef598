#include "app/LogoMediator.h"

#include <algorithm>

#include "app/ADManager.h"
#include "app/RoomPictures.h"
#include "app/StartScene.h"
#include "platform/ActionComposite.h"
#include "platform/Actions.h"
#include "platform/Director.h"
#include "platform/Sprite.h"

eng::Scene* LogoMediator::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (LogoMediator* layer = create()) scene->addChild(layer);
    return scene;
}

LogoMediator* LogoMediator::create() { return eng::createAutoreleased<LogoMediator>(); }

bool LogoMediator::init() {
    // Set ahead of the base class's init and onEnter, so both find it in place.
    wiresInput_ = false;  // neither taps nor the back key during the logo
    return GameMediator::init();
}

void LogoMediator::onEnter() {
    GameMediator::onEnter();
    ADManager::hideBanner();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::Sprite* logo = eng::Sprite::create("Default.png");
    logo->setPosition(win.width * 0.5f, win.height * 0.5f);
    addChild(logo);
    // The logo picture is drawn for 640 x 960.
    logo->setScale(std::max(win.width / 640.f, win.height / 960.f));
    // The title's pictures are decoded while the logo shows.
    prefetchStartPictures();
    runAction(eng::Sequence::create(eng::DelayTime::create(kLogoSeconds), eng::CallFunc::create([]() {
        eng::Director::getInstance()->replaceScene(StartScene::createScene(false));
    })));
}
