// The idle hint: when nobody has touched the screen for a while, the room's next step is shown
// with the game's hint arrow "jiantou_zb.png", for children who cannot read. A room names its
// step (a node to tap, or a node to drag somewhere) each time the hint is about to appear; the
// hint goes at the next touch, which it never takes: the room gets every touch as before.
//
// The arrow stands beside what it points at, never over it: above it pointing down, or below,
// right or left of it where there is no room above (the menu bar's row stays clear). A drag is shown as the arrow gliding from the
// thing to pick up to where it goes. The arrow moves a few times and then keeps still, so that a
// room left alone comes to rest (the hosts draw nothing while nothing moves).
#pragma once

#include <functional>
#include <vector>

#include "platform/Node.h"
#include "platform/Types.h"

namespace eng {
class Sprite;
}

// What a room wants the child to do next.
struct HintStep {
    eng::Node* target = nullptr;  // the node to tap, or to pick up for a drag
    eng::Node* dropOn = nullptr;  // for a drag: where it goes
    // Buttons or words beside the target that the arrow must not cover (a finger on the arrow
    // would press them); the arrow takes another side, in the menu bar's row if it must.
    std::vector<eng::Node*> keepClear;

    static HintStep none() { return {}; }
    static HintStep tap(eng::Node* node, std::vector<eng::Node*> clear = {}) { return {node, nullptr, std::move(clear)}; }
    static HintStep drag(eng::Node* from, eng::Node* to) { return {from, to, {}}; }
    bool isDrag() const { return dropOn != nullptr; }
};

class IdleHint {
public:
    // Seconds without a touch before the hint shows.
    static constexpr float kIdleSeconds = 5.f;
    static constexpr const char* kPicture = "jiantou_zb.png";
    // The node that holds the arrow, a child of the room.
    static constexpr const char* kLayerName = "idleHint";
    static constexpr int kLayerZ = 9000;
    // Space between the arrow and what it points at, and the height of its bob.
    static constexpr float kGap = 8.f;
    static constexpr float kBob = 15.f;
    // The top row of the window where the menu bar's buttons are, in design units: no arrow there.
    static constexpr float kMenuBand = 130.f;
    // Bobs (or glides, for a drag) before the arrow keeps still.
    static constexpr int kMoves = 3;
    static constexpr float kBobSeconds = 1.f;  // up and down again
    // A glide: a rest beside the thing to pick up, the way over, a rest beside where it goes.
    static constexpr float kGlideRestSeconds = 0.4f;
    static constexpr float kGlideSeconds = 1.2f;
    // How long the arrow moves at most before it keeps still.
    static constexpr float kLongestMotion = kMoves * (kGlideRestSeconds * 2.f + kGlideSeconds);

    IdleHint() = default;
    IdleHint(const IdleHint&) = delete;
    IdleHint& operator=(const IdleHint&) = delete;

    // Starts watching the room's touches and counting idle time. `nextStep` is asked for the
    // room's step when the idle time has passed (and again after every touch); a step whose
    // target is missing or not shown on screen shows nothing. Attaching again restarts.
    void attach(eng::Node* room, std::function<HintStep()> nextStep);

    // Forgets the arrow and starts counting again (a touch does this by itself).
    void touched();


    // Whether the node and all its ancestors are visible and it is on the running stage.
    static bool isOnScreen(const eng::Node* node);
    // The node's content box in window space.
    static eng::Rect windowBox(const eng::Node* node);

private:
    void arm();
    void idleTimeOver();
    void show(const HintStep& step);
    void hide();

    eng::Node* layer_ = nullptr;  // the arrow's holder, a child of the room
    std::function<HintStep()> nextStep_;
    eng::Sprite* arrow_ = nullptr;  // a child of layer_ while shown
};
