/*
 * Settles a touch-down before the room's own routing, replays a tap that was held back, and ends a
 * cancelled touch. The steps share the room's click and drop targets, which work as a lock: while
 * either is set, touchDownStart refuses new touches, so a target left set blocks the room. An
 * empty result is the only one that lets the room go on; false is a decision too.
 */
#include "workshops/SkeletonSteps.h"

#include "app/MenuLayer.h"
#include "framework/GameDropMediator.h"
#include "paint/DrawImageManager.h"

namespace skeleton {

std::optional<bool> touchDownStart(GameDropMediator* room, eng::Touch* touch, TouchTracker& touches,
                                   const ToolBelt& belt, DishFinish& finish, const WorkshopStage& stage,
                                   const std::function<void()>& capture, PaintingTools* tools) {
    touches.remember(touch);
    if (room->getClickTargetNode() || room->getDropTargetNode()) {
        const eng::Vec2 at = touch->getLocation();
        const bool forLater = belt.hitsLeftArrow(at) || belt.hitsRightArrow(at) ||
                              (MenuLayer::gameMenuLayer && MenuLayer::gameMenuLayer->hasButtonAt(at));
        if (tools && forLater) tools->keepTap(at);
        return false;
    }
    if (belt.isScrollingIn()) {
        TouchTracker::giveToMenu(room, touch);
        return false;
    }
    switch (finish.menuTouchDown(touch, stage.promptBack(), capture)) {
    case DishFinish::Menu::Hit: return true;
    case DishFinish::Menu::Finished: return false;
    case DishFinish::Menu::Missed: break;
    }
    if (const std::optional<bool> prompt = stage.promptTouchDown(room, touch)) return *prompt;
    touches.setDownPoint(touch);
    if (!stage.stage()) return false;
    return std::nullopt;
}

void playKeptTap(GameDropMediator* room, PaintingTools& tools) {
    const std::optional<eng::Vec2> at = tools.takeKeptTap();
    if (!at || !room) return;
    eng::Touch touch;
    touch.setTouchInfo(0, *at, true);
    // Both targets must be empty by now, or touchDownStart refuses the replay as well. A
    // touch-down the room does not claim gets no lift.
    if (room->onTouchBegan(&touch, nullptr)) room->onTouchEnded(&touch, nullptr);
}

void cancelTouch(GameDropMediator* room, eng::Touch* touch, TouchTracker& touches, const PaintingTools& tools) {
    touches.lifted();
    if (room->getDropTargetNode()) room->onDropEnd(touch);
    eng::Node* picked = room->getClickTargetNode();
    // A tool in flight keeps its pick, because the room still needs it to land the tool.
    if (!picked || tools.flyingTool()) return;
    if (tools.isTool(picked->getName())) DrawImageManager::getInstance()->onEndTouch();
    room->setClickTargetNode(nullptr);
}

}  // namespace skeleton
