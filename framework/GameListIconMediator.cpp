/*
 * Forwards the touches of a strip entry to the room registered in a static pointer that all
 * entries share, passing the entry's icon along; while no room is registered, the events are
 * dropped.
 */
#include "framework/GameListIconMediator.h"

GameListIconMediator* GameListIconMediator::create() {
    return eng::createAutoreleased<GameListIconMediator>();
}

GameListIconMediator* GameListIconMediator::initSprite(int index, eng::Sprite* source, const std::string& badge,
                                                       const std::string& top, const std::string& bottom) {
    GameListIconMediator* entry = create();
    entry->addFileName(source, badge, top, bottom);
    entry->setnum(index);
    entry->retain();  // the strip releases it when it leaves the stage
    return entry;
}

void GameListIconMediator::onClick() {
    if (arrangementRoom_) arrangementRoom_->onListClick(getIcon(), num_);
}

void GameListIconMediator::onBeginTouch(eng::Touch* touch) {
    if (arrangementRoom_) arrangementRoom_->onBeginTouch(getIcon(), touch);
}

void GameListIconMediator::onMoveTouch(eng::Touch* touch) {
    if (arrangementRoom_) arrangementRoom_->onMoveTouch(touch, getIcon());
}

void GameListIconMediator::onEndTouch(eng::Touch* touch) {
    if (!arrangementRoom_) return;
    arrangementRoom_->onEndTouch(touch, getIcon());
    // The room may have hidden the icon during the drag. It is checked only after the room has
    // handled the lift, so the entry ends the touch visible again.
    if (eng::Sprite* icon = getIcon(); icon && !icon->isVisible()) icon->setVisible(true);
}
