// The oven of a dish room's work table (the pizza oven's pictures, also used by the cake and the
// donut): body, inner part, timer switch and the closed and open door pictures. It slides in from
// the left, opens and closes, turns its switch once per dish, steams while it bakes and leaves to
// the left when the dish is out.
//
// States: armed (switchArmed) -> switch turned -> baking (steam) -> open with the dish inside.
#pragma once

#include <string>

#include "platform/Types.h"

namespace eng {
class Node;
}  // namespace eng

class Oven {
public:
    // The hint arrow that points at the switch stands this far to its right, so that its circle
    // never covers the knob it points at.
    static constexpr eng::Vec2 kSwitchHintAside{24.f, 0.f};

    // Finds the five parts by their names on the work table. The switch's angle there is the
    // angle it runs back to.
    void attach(eng::Node* workTable);

    eng::Node* body() const { return body_; }
    eng::Node* inner() const { return inner_; }
    eng::Node* ovenSwitch() const { return switch_; }
    eng::Node* doorClosed() const { return doorClosed_; }
    eng::Node* doorOpen() const { return doorOpen_; }
    eng::Node* steamEffect() const { return steam_; }
    bool isSwitchArmed() const { return switchArmed_; }
    void setSwitchArmed(bool armed) { switchArmed_ = armed; }
    // The door-closed picture shows.
    bool isClosed() const;
    // Whether the node is one of the five parts (they never move under a finger).
    bool isPart(const eng::Node* node) const;
    static bool isPartName(const std::string& name);

    // The parts slide in from x = -500 in 0.5 s, starting after `delay`: body and inner part to
    // bodyPlace, both doors to doorPlace, the switch to switchPlace. The open door is hidden first
    // unless keepOpenDoor.
    void slideIn(const eng::Vec2& bodyPlace, const eng::Vec2& doorPlace, const eng::Vec2& switchPlace,
                 bool keepOpenDoor = false, float delay = 0.f);
    void open();
    void close();
    // Turns the switch by `degrees` in `seconds`.
    void turnSwitch(float degrees, float seconds);
    // The switch runs back to its resting angle in `seconds`: a kitchen timer running down.
    void runSwitchBack(float seconds);
    // Steam ("zhenglianqi", 1.5 times its size) on the parent at the point for `seconds`.
    void steam(eng::Node* parent, const eng::Vec2& at, float seconds);
    // All five parts move by (-500, 0) in 0.5 s.
    void leave();

private:
    eng::Node* body_ = nullptr;
    eng::Node* inner_ = nullptr;
    eng::Node* switch_ = nullptr;
    eng::Node* doorClosed_ = nullptr;
    eng::Node* doorOpen_ = nullptr;
    eng::Node* steam_ = nullptr;  // on its parent while it steams
    bool switchArmed_ = true;
    float switchRest_ = 0.f;
};
