#include "framework/GameMediator.h"

#include "platform/Director.h"

bool GameMediator::init() { return eng::Layer::init(); }

void GameMediator::onEnter() {
    eng::Layer::onEnter();
    if (wiresInput_ && !listenersRegistered_) registerListeners();
}

void GameMediator::cleanup() {
    listenersRegistered_ = false;  // the engine drops the listeners with the node
    eng::Layer::cleanup();
}

void GameMediator::registerListeners() {
    listenersRegistered_ = true;
    auto& dispatcher = eng::Director::getInstance()->getEventDispatcher();
    auto* touch = eng::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    touch->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    touch->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    touch->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) { onTouchCancelled(t, e); };
    dispatcher.addEventListenerWithSceneGraphPriority(touch, this);
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](eng::KeyCode k, eng::Event* e) { onKeyPressed(k, e); };
    keys->onKeyReleased = [this](eng::KeyCode k, eng::Event* e) { onKeyReleased(k, e); };
    dispatcher.addEventListenerWithSceneGraphPriority(keys, this);
}

bool GameMediator::onTouchBegan(eng::Touch*, eng::Event*) { return false; }
void GameMediator::onTouchMoved(eng::Touch*, eng::Event*) {}
void GameMediator::onTouchEnded(eng::Touch*, eng::Event*) {}
void GameMediator::onTouchCancelled(eng::Touch*, eng::Event*) {}
void GameMediator::onKeyPressed(eng::KeyCode, eng::Event*) {}
void GameMediator::onKeyReleased(eng::KeyCode, eng::Event*) {}
