// The painting tools of a dish room (cream bags, jam and sauce bottles, brushes, the rice spoon):
// pulled out of the belt a tool paints its layer of the dish under its nozzle while the finger
// moves; tapped, a copy of it flies a zig-zag over the dish, fills the layer with the tool's whole
// picture, turns away and leaves, and the tool pops back onto the belt.
//
// States: idle -> flying (flyingTool set; the room keeps its click target, so every touch-down is
// refused) -> leaving -> growing back on the belt -> idle. A tap on the page arrows or the menu
// bar while the tool is out is kept, the last one, and acts once the room lets the tool go.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace eng {
class Node;
class Sprite;
class Touch;
}  // namespace eng

class GameDropMediator;

struct PaintingTool {
    const char* name;
    const char* layer;        // the layer sprite in the dish group
    const char* canvas;       // the layer's transparent canvas
    const char* fullPicture;  // what a tap fills the layer with (the picture its stroke paints)
    const char* squeezed;     // the carried picture while it paints; null: it has none
    // The tapped copy's flight: the first `pathPoints` points of `path`.
    const std::vector<eng::Vec2>* path = nullptr;
    std::size_t pathPoints = 0;
    float flightTurn = 45.f;   // the flying copy is turned by this much
    float fadeSeconds = 3.f;   // the whole picture fades in over this long
    bool turnsAway = true;     // the copy turns upside down before it leaves
    float popScale = 1.f;      // the belt tool grows back to this scale
    float popSeconds = 0.2f;   // in this long
    // Where it paints, as shares of half the carried picture's height down and to the left of the
    // finger (the bag is carried turned by 45 degrees, so its nozzle is the picture's lower end).
    eng::Vec2 nozzle{0.70710677f, 0.70710677f};
    // The carried picture it shows again before it squeezes; null: "_" + name + ".png".
    const char* held = nullptr;
};

class PaintingTools {
public:
    // The flying copy's z-order on the stage: above the work table and the dish it flies over.
    static constexpr int kFlyingZ = 100;

    explicit PaintingTools(std::span<const PaintingTool> tools) : tools_(tools) {}

    const PaintingTool* find(const std::string& name) const;
    bool isTool(const std::string& name) const { return find(name) != nullptr; }

    // --- pulled out -------------------------------------------------------------------------
    // Where a carried tool paints: its nozzle, below and to the left of the finger.
    static eng::Vec2 nozzlePoint(const eng::Vec2& touchLocation, const eng::Sprite* icon, const eng::Vec2& nozzle);
    // The room's dragged tool paints its layer of the dish group at the nozzle, and the carried
    // icon squeezes: its held picture after 1 s, the squeezed one 0.5 s later.
    void paint(GameDropMediator* room, eng::Node* dishGroup, eng::Touch* touch) const;

    // --- layers -----------------------------------------------------------------------------
    // Shows the layer's transparent canvas and wipes what was painted on it.
    static void resetLayer(eng::Sprite* layer, const std::string& canvas);
    // The same for a room that is leaving: the layer gets its bare canvas, and the paint surface
    // starts again only when it belongs to this room's scene (asking for one now would make one in
    // the next room's scene, which is already running).
    static void resetLayerOnLeaving(const eng::Node* room, eng::Sprite* layer, const std::string& canvas);
    // Replaces the layer's paint by the whole picture, faded in; later strokes paint over it.
    static void fillLayer(eng::Sprite* layer, const std::string& canvas, const std::string& picture, float fadeSeconds);
    // The tool's layer of the dish group filled with its whole picture.
    void fill(eng::Node* dishGroup, const eng::Node* tool) const;

    // --- tapped -----------------------------------------------------------------------------
    // Hides the belt tool and flies its copy ("_" + name + ".png", or `picture`) from the tool's
    // place in its page over the stage through its path, 0.5 s a point; atFirstPoint runs on
    // arrival at the first point, atLastPoint at the last. Nothing for a tool without a path.
    void fly(eng::Node* stage, eng::Node* tool, std::function<void()> atFirstPoint, std::function<void()> atLastPoint,
             const std::string& picture = "");
    eng::Sprite* flyingTool() const { return flying_; }
    // The flying copy turns upside down (unless the tool does not) and leaves to the right, 0.5 s
    // each; then `gone` runs.
    void sendAway(std::function<void()> gone);
    // Removes the flying copy and pops the belt tool back; `back` runs when it has grown back.
    void land(eng::Node* tool, std::function<void()> back = {});
    // A tapped tool is flying or growing back onto the belt.
    bool isOut() const { return flying_ != nullptr || growingBack_; }

    // --- a tap while the tool is out ----------------------------------------------------------
    // Keeps the point of a touch-down the room refused while the tool is out (a later one replaces
    // it); the room plays it once it lets the tool go. Nothing while no tool is out.
    void keepTap(const eng::Vec2& at);
    // The kept point, forgotten as it is taken.
    std::optional<eng::Vec2> takeKeptTap();

private:
    std::span<const PaintingTool> tools_;
    eng::Sprite* flying_ = nullptr;  // a child of the stage while it flies
    const PaintingTool* flyingRow_ = nullptr;
    bool growingBack_ = false;
    std::optional<eng::Vec2> keptTap_;
};
