/*
 * Wires a room's input on entering the stage and forgets the wiring on cleanup, so that a later
 * entry wires it anew.
 */
#include "framework/GameMediator.h"

#include "platform/Director.h"

bool GameMediator::init() { return eng::Layer::init(); }

void GameMediator::onEnter() {
    eng::Layer::onEnter();
    // A room that leaves and re-enters without a cleanup keeps its mark, which stops a second pair
    // of listeners from being added.
    if (wiresInput_ && !listenersRegistered_) registerListeners();
}

void GameMediator::cleanup() {
    listenersRegistered_ = false;  // the engine drops the listeners with the node
    eng::Layer::cleanup();
}

void GameMediator::registerListeners() {
    listenersRegistered_ = true;
    wireTouchAndKeys(this);
}

bool GameMediator::onTouchBegan(eng::Touch*, eng::Event*) { return false; }
void GameMediator::onTouchMoved(eng::Touch*, eng::Event*) {}
void GameMediator::onTouchEnded(eng::Touch*, eng::Event*) {}
void GameMediator::onTouchCancelled(eng::Touch*, eng::Event*) {}
void GameMediator::onKeyPressed(eng::KeyCode, eng::Event*) {}
void GameMediator::onKeyReleased(eng::KeyCode, eng::Event*) {}
