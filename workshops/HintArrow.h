// The bobbing hint arrow "jiantou_zb.png" of a dish room: it points at where the picked part
// belongs, settles there with a back-out ease and bobs until it is removed. One at a time; the
// room asks for a new one only when none is shown.
#pragma once

#include <functional>

#include "platform/Types.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

class HintArrow {
public:
    static constexpr float kBob = 15.f;

    // Added to the parent at `from`, turned -90 degrees (anchor (0, 1) unless keepAnchor), moving
    // to `to` in 1 s with a back-out ease and then bobbing between `to` and 15 units above it.
    // Nothing when an arrow is shown already or there is no parent. Returns whether it was made.
    bool show(eng::Node* parent, const eng::Vec2& from, const eng::Vec2& to, bool keepAnchor = false);
    // The same, with the room's own bobbing operation run once it has settled.
    bool show(eng::Node* parent, const eng::Vec2& from, const eng::Vec2& to, std::function<void(eng::Node*)> bobbing,
              bool keepAnchor = false);
    // The same, bobbing between two points of its own choosing once it has settled.
    bool show(eng::Node* parent, const eng::Vec2& from, const eng::Vec2& to, const eng::Vec2& bobLow,
              const eng::Vec2& bobHigh, bool keepAnchor = false);
    // Points at a part: from where it stands to 15 units above it, then the room's bobbing.
    // Nothing without a part.
    bool pointAt(eng::Node* parent, const eng::Node* spot, std::function<void(eng::Node*)> bobbing);
    bool isShown() const { return arrow_ != nullptr; }
    eng::Sprite* sprite() const { return arrow_; }
    // Stops its bobbing, takes it off the screen and forgets it.
    void remove();
    // Removes the arrow shown now after `seconds` (an arrow made later stays).
    void removeLater(float seconds);

    // Repeats forever: to `low` in 1 s, to `high` in 1 s.
    static void bob(eng::Node* arrow, const eng::Vec2& low, const eng::Vec2& high);
    // Repeats forever: to where it is now in 1 s, to 15 units above that in 1 s.
    static void bobHere(eng::Node* arrow);

private:
    eng::Sprite* arrow_ = nullptr;  // a child of its parent while shown
};
