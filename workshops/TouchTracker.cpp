/*
 * Follows one touch from its start to either a tap or a long-press drag. startLongPress() clears
 * moved_ and arms a timer on the room, moved() and lifted() set the flag, and longPressFired()
 * starts the drag only if it is still clear.
 */
#include "workshops/TouchTracker.h"

#include "app/MenuLayer.h"
#include "framework/GameDropMediator.h"
#include "framework/GameOther.h"

namespace {
constexpr const char* kTimerKey = "workshop.longPress";
}  // namespace

void TouchTracker::remember(const eng::Touch* touch) {
    if (!touch) return;
    if (!current_) {
        current_ = eng::RefPtr<eng::Touch>(new eng::Touch());
        current_->release();  // the holder keeps the only reference
    }
    current_->setTouchInfo(touch->getID(), touch->getLocation(), true);
}

void TouchTracker::moved(const eng::Vec2& at) {
    // From a touch-down at (100, 100), a move to (140, 100) does not count, while one to (101,
    // 101) does.
    if (at.x != downPoint_.x && at.y != downPoint_.y) moved_ = true;
    if (current_) current_->setTouchInfo(current_->getID(), at, false);
}

bool TouchTracker::isTap(const eng::Vec2& lift) const { return GameOther::isTap(downPoint_, lift); }

void TouchTracker::startLongPress(GameDropMediator* room, std::function<void(float)> timer) {
    eng::Node* picked = room->getClickTargetNode();
    if (picked && picked->getName() == "biankuang1") return;
    moved_ = false;
    room->unschedule(kTimerKey);
    room->schedule(std::move(timer), kLongPressSeconds, eng::kRepeatForever, 0.f, kTimerKey);
}

void TouchTracker::longPressFired(GameDropMediator* room) {
    // The timer was scheduled to repeat forever, so removing it here is what makes it fire once.
    room->unschedule(kTimerKey);
    if (moved_) return;
    room->setDropTargetNode(room->getClickTargetNode());
    room->onBegin(current_.get());
}

void TouchTracker::giveToMenu(GameDropMediator* room, eng::Touch* touch) {
    if (room && MenuLayer::gameMenuLayer) room->setMenuLayerTouch(MenuLayer::gameMenuLayer, touch);
}
