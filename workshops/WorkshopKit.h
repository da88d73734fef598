// What every dish room does the same way: the tool belt (slide, opening scroll, page turns, page
// dots), the hint arrow, the tap test, the tapped-tool flight, the nozzle of a carried tool, the
// painting layers, ingredient variants, the oven steam and the capture of the finished dish.
// The rooms keep their own names, pictures and positions and call these with them.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace eng {
class Node;
class Touch;
class RenderTarget;
class Sprite;
}  // namespace eng

class GameDropMediator;

class WorkshopKit {
public:
    // Belt pages lie side by side this far apart; page p shows when the strip is at x = -768 p.
    static constexpr float kPageWidth = 768.f;
    // A lift closer than this to the touch-down, in x and in y, is a tap.
    static constexpr float kTapSlop = 20.f;
    // The six dish stages of the shared UI layout (and the six belt strips).
    static const std::vector<std::string>& dishNames();

    // A bag, bottle or spoon that paints one layer of the dish group: pulled out it paints with
    // a stroke, tapped it flies over the dish and fills the layer with its whole picture.
    struct PaintingTool {
        const char* name;
        const char* layer;        // the layer sprite in the dish group
        const char* canvas;       // the layer's transparent canvas
        const char* fullPicture;  // what a tap fills the layer with (the picture its stroke paints)
        const char* squeezed;     // the carried picture while it paints
        std::size_t pathPoints;   // how many points of the room's tapped-tool path it flies
    };
    // An ingredient group: the holder in the dish group and where a tapped variant flies.
    struct IngredientGroup {
        const char* holder;
        eng::Vec2 point;
    };
    template <std::size_t N>
    static const PaintingTool* findTool(const PaintingTool (&tools)[N], const std::string& name) {
        for (const PaintingTool& t : tools)
            if (name == t.name) return &t;
        return nullptr;
    }
    template <std::size_t N>
    static bool isOneOf(const std::string& name, const char* const (&names)[N]) {
        for (const char* n : names)
            if (name == n) return true;
        return false;
    }

    // Follows names one level at a time; null when a step is missing.
    static eng::Node* child(eng::Node* from, std::initializer_list<const char*> names);
    static eng::Sprite* childSprite(eng::Node* from, std::initializer_list<const char*> names);
    // Shows the parent's child of that name, hides the other dish-named children; returns it.
    static eng::Node* showOnlyDish(eng::Node* parent, const std::string& dishName);

    static bool isTap(const eng::Vec2& down, const eng::Vec2& up);
    // One log line naming every path ("1/dangao2/dangao1_1_zhizuo") that is missing below root.
    static void reportMissing(eng::Node* root, std::initializer_list<const char*> paths, const std::string& who);

    // --- belt ---------------------------------------------------------------------------------
    // hide false: the belt rises from below its place in 0.5 s, then whenIn runs. hide true: it
    // sinks out of sight below the window in 0.5 s.
    static void slideBelt(eng::Node* belt, bool hide, std::function<void()> whenIn);
    // The opening scroll: the strip jumps to its last page and runs back to the first in 3 s.
    // Without a strip whenDone runs at once.
    static void scrollStripIn(eng::Node* strip, int pageCount, std::function<void()> whenDone);
    // One page to the right or left (the first page bounces). whenIdle runs when the strip rests.
    // Returns the new page value (minus the page index) when the page changes.
    static std::optional<int> turnPage(eng::Node* strip, int pageCount, bool right, std::function<void()> whenIdle);
    // A row of page dots centred at the bottom of the window, added to the parent.
    static eng::Node* makePageDots(eng::Node* parent, int pageCount);
    // The dot of the current page (page value 0, -1, -2 ...) grey, the others white.
    static void colourPageDots(eng::Node* dots, int currentPage);

    // --- touch-down ---------------------------------------------------------------------------
    // The touch-down steps before the room's own nodes: during the belt's opening scroll only the
    // menu bar listens; then the menu bar (its Next button finishes the dish once: finishDish runs
    // and the bar leaves for the box choice); then the prompt panel. Returns whether the room
    // claims the touch, or nothing when the room goes on with its own nodes.
    static std::optional<bool> menuTouchDown(GameDropMediator* room, eng::Touch* touch, bool beltScrolling,
                                             eng::Node* promptPanel, bool& dishFinished,
                                             const std::function<void()>& finishDish);
    // Hands the touch to the menu bar as the rooms do for touches their own nodes had.
    static void giveToMenu(GameDropMediator* room, eng::Touch* touch);
    // The page arrows at a window point: turnPage(right) for a turn; pastLastPage() when the right
    // arrow is touched on the last page (the touch is then not claimed). Nothing when no arrow is hit.
    static std::optional<bool> arrowTouchDown(eng::Node* belt, eng::Node* strip, int pageCount, const eng::Vec2& at,
                                              const std::function<void(bool)>& turnPage,
                                              const std::function<void()>& pastLastPage);
    // The belt item under the point (pages and items last first), only while the strip rests and
    // the belt shows. Nothing when no item is hit; a hit page tray gives null (claimed, not picked).
    static std::optional<eng::Node*> beltItemAt(eng::Node* belt, eng::Node* strip, bool stripIdle, const eng::Vec2& at);

    // --- hint arrow ---------------------------------------------------------------------------
    // "jiantou_zb.png" on the parent at the spot, turned to point down at it; it rises by `rise`
    // in 1 s with a back-out ease and then bobs.
    static eng::Sprite* addHintArrow(eng::Node* parent, const eng::Vec2& spot, const eng::Vec2& rise);
    // Bobs forever between where the node is and 15 units above.
    static void bobArrow(eng::Node* arrow);

    // --- painting tools -----------------------------------------------------------------------
    // The tapped tool's flight: "_" + name + ".png" added to the stage at `from`, turned 45
    // degrees, flying through the points 0.5 s each; atFirstPoint runs on arrival at the first
    // point, atLastPoint at the last. Returns the flying sprite.
    static eng::Sprite* flyTappedTool(eng::Node* stage, const std::string& toolName, const eng::Vec2& from,
                                      const std::vector<eng::Vec2>& path, std::function<void()> atFirstPoint,
                                      std::function<void()> atLastPoint);
    // The flying tool turns upside down and leaves to the right (0.5 s each), then `done` runs.
    static void sendToolAway(eng::Node* tool, std::function<void()> done);
    // The belt item pops back: scale 0 to 1 in 0.2 s.
    static void popBack(eng::Node* item);
    // Where a carried bag or bottle paints: its nozzle, half the icon's height down and to the left
    // of the finger (the icon is turned by 45 degrees).
    static eng::Vec2 nozzlePoint(const eng::Vec2& touchLocation, const eng::Sprite* icon);
    // While idle, the carried icon shows its own picture after 1 s and the squeezed one 0.5 s later.
    static void squeeze(eng::Sprite* icon, const std::string& carriedPicture, const std::string& squeezedPicture);
    // Shows the layer's transparent canvas and wipes what was painted on it.
    static void resetLayer(eng::Sprite* layer, const std::string& canvas);
    // Replaces the layer's paint by the whole picture, faded in over 3 s.
    static void fillLayer(eng::Sprite* layer, const std::string& canvas, const std::string& picture);

    // --- ingredient variants ------------------------------------------------------------------
    // A tapped variant: "_" + name + ".png" grows from the item's place to the topping point in
    // 0.5 s, then `place` puts it on the dish. Only one flies at a time (`ready`).
    static void flyIngredient(eng::Node* uiNode, eng::Node* item, const eng::Vec2& toppingPoint, bool& ready,
                              std::function<void()> place);
    // The holder shows only this variant, at its origin.
    static void placeVariant(eng::Node* holder, const std::string& itemName);

    // --- oven -------------------------------------------------------------------------------
    // Steam on the closed door, over the middle of the dish baking inside, for 4 s; whenGone runs
    // as it goes.
    static eng::Node* addSteam(eng::Node* door, const eng::Node* bakingDish, std::function<void()> whenGone);

    // --- capture ------------------------------------------------------------------------------
    // Renders the dish group (UI node / dish / "2" / dish) into an RGBA target named dish + "_bc"
    // (content height + 100 high), leaves a flat copy in its place on screen and appends the
    // target to the game state's dish pictures. Null, with one log line, without a dish group.
    static eng::RenderTarget* captureDish(eng::Node* uiNode, const std::string& dishName);
};
