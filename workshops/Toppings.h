// The ingredient variants of a dish room: each group (nuts, cheese, seafood, ...) has three
// variants on the belt and one holder on the dish, which shows at most one of them. A tapped
// variant flies from its place on the belt to the group's topping point and is placed there; a
// variant dragged over its holder lands there (in the rooms whose drags reach it).
//
// States of a group that flies one piece at a time: ready -> flying (a tap adds nothing) -> ready.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace eng {
class Node;
class Touch;
}  // namespace eng

class GameDropMediator;

struct ToppingGroup {
    enum class Place {
        ChildSprite,    // the holder's children give way to one sprite of the variant
        HolderPicture,  // the holder's children go and the holder itself shows the variant
        HolderPictureKeepingChildren,
    };
    const char* prefix;  // every variant's name starts with it ("jianguo" for "jianguo2_dangao_zhizuo")
    const char* holder;  // the holder's name in the dish group
    eng::Vec2 point;     // where a tapped variant flies, in the UI node's space
    Place place = Place::ChildSprite;
    bool oneAtATime = true;   // a tap while a piece of this group flies adds nothing
    float popScale = 1.f;     // a landed drag pops the belt item back to this scale
    bool underscored = true;  // the variant's picture is "_" + name + ".png" (else name + ".png")
    int flightZ = 0;          // the flying piece's z-order on the UI node
};

class Toppings {
public:
    explicit Toppings(std::span<const ToppingGroup> groups) : groups_(groups) {}

    // The group a belt item belongs to, by its name; null for other items.
    const ToppingGroup* groupOf(const std::string& itemName) const;
    std::string pictureOf(const ToppingGroup& group, const std::string& itemName) const;
    bool isTapReady() const { return tapReady_; }

    // A tapped variant: its picture grows from the item's place in its page to the topping point
    // in 0.5 s, on the UI node; then `place` puts it on the dish. While another piece flies only
    // a group that does not fly one at a time sends one.
    void fly(eng::Node* uiNode, eng::Node* item, const ToppingGroup& group, std::function<void()> place);
    // The same, handing the (held) item to the group's place operation on arrival.
    void fly(eng::Node* uiNode, eng::Node* item, const ToppingGroup& group, std::function<void(eng::Node*)> place);
    // The holder shows only this variant.
    void place(eng::Node* holder, const eng::Node* item, const ToppingGroup& group) const;
    // A dragged variant lifted at the touch: lands when the square of `side` around the finger
    // meets one of the holders; then every holder shows it, the room takes the dragged item and the
    // belt item pops back. Returns whether it landed.
    bool drop(GameDropMediator* room, const std::vector<eng::Node*>& holders, eng::Node* item,
              const ToppingGroup& group, eng::Touch* touch, int side) const;
    // A group's place operation on the dish group's holder of that group: a tapped variant is
    // placed; a dragged one lands when the square of the dragged item's width meets the holder.
    void placeOn(GameDropMediator* room, eng::Node* dishGroup, const ToppingGroup& group, eng::Node* item,
                 bool fromDrag, eng::Touch* touch) const;

private:
    std::span<const ToppingGroup> groups_;
    bool tapReady_ = true;
};
