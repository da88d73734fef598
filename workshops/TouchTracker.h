// The touch a dish room is following: where it went down, whether it has moved since, the tap
// test at the lift and the long-press drag start (the drag begins 0.1 s after a touch-down when
// the finger has not moved). The tracker keeps its own copy of the touch-down, so the long-press
// timer never reads a touch that has been freed since.
#pragma once

#include <functional>

#include "platform/Ref.h"
#include "platform/Touch.h"
#include "platform/Types.h"

class GameDropMediator;

class TouchTracker {
public:
    static constexpr float kLongPressSeconds = 0.1f;

    // Remembers the touch-down (the long-press timer starts a drag with it).
    void remember(const eng::Touch* touch);
    // touchDownPoint = the touch's location.
    void setDownPoint(eng::Touch* touch) { downPoint_ = touch->getLocation(); }
    eng::Touch* current() const { return current_.get(); }
    const eng::Vec2& downPoint() const { return downPoint_; }
    bool hasMoved() const { return moved_; }

    // A move counts only when both its x and its y differ from the touch-down's. The copy follows
    // the finger, so a long-press drag starts where the finger is.
    void moved(const eng::Vec2& at);
    void lifted() { moved_ = true; }
    bool isTap(const eng::Vec2& lift) const;

    // decodeTouch: unless the picked node is "biankuang1", the room's long-press timer is
    // scheduled every 0.1 s (a pending one is replaced); it calls longPressFired.
    void startLongPress(GameDropMediator* room, std::function<void(float)> timer);
    // decodeTouchTimer: runs once; if the finger has not moved, the picked node starts its drag.
    void longPressFired(GameDropMediator* room);
    // Hands a touch-down to the menu bar, as the rooms do for touches their own nodes had.
    static void giveToMenu(GameDropMediator* room, eng::Touch* touch);

private:
    eng::RefPtr<eng::Touch> current_;  // our own copy
    eng::Vec2 downPoint_;
    bool moved_ = false;
};
