// The steps of the touch-down, move and lift that the rooms following the cake's order share,
// written once over a room's components. The room keeps its own order for everything after them;
// the templates call the room's workshop operations by their usual names (decodePage,
// addUiAction).
#pragma once

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "app/MenuLayer.h"
#include "paint/DrawImageManager.h"
#include "platform/Touch.h"
#include "workshops/DishFinish.h"
#include "workshops/PaintingTools.h"
#include "workshops/ToolBelt.h"
#include "workshops/TouchTracker.h"
#include "workshops/WorkshopStage.h"

class GameDropMediator;

namespace skeleton {

// The first touch-down steps: the touch is remembered; refused while the room holds a click or drop
// target (a tap on the page arrows or the menu bar while the room's tapped tool is out is kept in
// `tools` for playKeptTap); during the belt's opening scroll only the menu bar listens; then the
// menu bar (its Next button finishes the dish with `capture`), the prompt panel, the touch-down
// point, the dish stage. Returns the answer when one of them decides, nothing when the room goes on.
std::optional<bool> touchDownStart(GameDropMediator* room, eng::Touch* touch, TouchTracker& touches,
                                   const ToolBelt& belt, DishFinish& finish, const WorkshopStage& stage,
                                   const std::function<void()>& capture, PaintingTools* tools = nullptr);

// The room has let its tapped tool go: the tap kept while it was out acts now, as a touch-down and
// a lift at its point, so the child's tap on an arrow or the menu bar is not lost.
void playKeptTap(GameDropMediator* room, PaintingTools& tools);

// Past the last page: the belt leaves (the room's own slide), the dots go and the menu bar shows
// its Next button.
template <class Room>
void leaveLastPage(Room& room, ToolBelt& belt, const WorkshopStage& stage) {
    room.addUiAction(true);
    belt.removeDots();
    if (MenuLayer::gameMenuLayer) MenuLayer::gameMenuLayer->Next(stage.promptBack());
}

// The page arrows at a touch-down: the left one turns back (claimed); the right one turns on, or
// on the last page leaves it (not claimed). Nothing when neither is hit.
template <class Room>
std::optional<bool> pageArrows(Room& room, ToolBelt& belt, const WorkshopStage& stage, const eng::Vec2& at) {
    if (belt.hitsLeftArrow(at)) {
        room.decodePage(false);
        return true;
    }
    if (!belt.hitsRightArrow(at)) return std::nullopt;
    if (belt.beforeLastPage()) {
        room.decodePage(true);
        return true;
    }
    leaveLastPage(room, belt, stage);
    return false;
}

// A touch the system takes away ends like a lift that does nothing: a carried item flies home, a
// stroke ends and the pick is let go (a tapped tool in flight keeps it), or the held targets
// would refuse every touch from then on.
void cancelTouch(GameDropMediator* room, eng::Touch* touch, TouchTracker& touches, const PaintingTools& tools);

// The first move steps: the move is noted, and a drag the room dispatches gets its application at
// the finger. Returns the picked node for the room's own drag start, null when the move is dealt
// with or nothing is picked.
template <class Room, class InDragDispatch>
eng::Node* moveStart(Room& room, eng::Touch* touch, TouchTracker& touches, InDragDispatch inDragDispatch) {
    touches.moved(touch->getLocation());
    eng::Node* dragged = room.getDropTargetNode();
    if (dragged && inDragDispatch(dragged->getName())) {
        room.onMove(touch);
        room.decodeGameEffect(touch);
        return nullptr;
    }
    return room.getClickTargetNode();
}

// The first lift steps: a carried item's drag ends (its copy flies home unless the room takes it),
// the lift counts as a move, a drag the room dispatches gets its last application at the lift
// point, and a lift that is no tap ends a painting tool's stroke and lets the pick go. Returns the
// picked node when the lift is a tap the room goes on with, null when the lift is dealt with.
template <class Room, class InDragDispatch>
eng::Node* liftStart(Room& room, eng::Touch* touch, TouchTracker& touches, const PaintingTools& tools,
                     InDragDispatch inDragDispatch) {
    const eng::Vec2 at = touch->getLocation();
    if (room.getDropTargetNode()) room.onDropEnd(touch);
    touches.lifted();
    eng::Node* picked = room.getClickTargetNode();
    if (!picked) return nullptr;
    eng::Node* dragged = room.getDropTargetNode();
    if (dragged && inDragDispatch(dragged->getName())) {
        room.onMove(touch);
        room.decodeGameEffect(touch);
        room.setClickTargetNode(nullptr);
        return nullptr;
    }
    if (!touches.isTap(at)) {
        if (tools.isTool(picked->getName())) DrawImageManager::getInstance()->onEndTouch();
        room.setClickTargetNode(nullptr);
        return nullptr;
    }
    return picked;
}

// A painting tool starts its drag when pulled up out of the belt: more than 50 units above the
// touch-down and less than 50 to either side.
inline bool pulledUp(const eng::Vec2& at, const eng::Vec2& down) {
    return at.y > down.y + 50.f && std::fabs(at.x - down.x) < 50.f;
}

// A cream tool paints (or fills) the layer "tumo", a jam tool the other.
inline bool isCream(const PaintingTool* tool) { return tool && std::string(tool->layer) == "tumo"; }

// The carried tool paints through the room's routine for its kind.
template <class Room>
void paintWith(Room& room, const PaintingTool* tool, eng::Touch* touch) {
    if (isCream(tool))
        room.toolsNaiYou(touch);
    else
        room.toolsGuoJiang(touch);
}

// A tapped tool flies over the dish; at its first point the room fills the layer, at its last
// the room sends it away. The room's click target stays set until it is back.
template <class Room>
void flyTappedTool(Room& room, PaintingTools& tools, eng::Node* stage, eng::Node* tool) {
    const bool cream = isCream(tools.find(tool->getName()));
    tools.fly(
        stage, tool,
        [&room, &tools, cream] {
            if (cream)
                room.addTuMoShow(tools.flyingTool());
            else
                room.addGuoJiangShow(tools.flyingTool());
        },
        [&room] { room.TuMoToolsMove(); });
}

}  // namespace skeleton
