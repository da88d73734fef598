// How a dish room finishes its dish: the menu bar's Next button counts the dish and captures it
// once, however often it is touched before the room has gone, and the bar leaves for the box
// choice. The capture renders the dish into an RGBA target named after the dish with "_bc"
// appended, leaves a flat copy in its place on screen and appends the target to the game state's
// dish pictures (a sprite of it shows the dish upside down).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/Types.h"

namespace eng {
class Node;
class RenderTarget;
class Touch;
}  // namespace eng

class GameDropMediator;

class DishFinish {
public:
    // What the menu bar made of a touch-down.
    enum class Menu {
        Missed,    // not the bar's: the room goes on with its own nodes
        Hit,       // one of the bar's buttons took it
        Finished,  // the Next button: the dish is counted and captured (once), the bar leaves
    };
    // Asks the menu bar (with the room host's two menu flags). On the Next button: the first time,
    // foodNum + 1, `capture`, and the bar leaves for the box choice with the prompt panel's back
    // button.
    Menu menuTouchDown(eng::Touch* touch, eng::Node* promptBack, const std::function<void()>& capture);
    bool isFinished() const { return finished_; }
    // The menu bar's done button once the bar shows it (the dish is complete), else null.
    static eng::Node* doneButton();
    static constexpr const char* kDonePicture = "anniu2.png";

    struct Size {
        int width = 0, height = 0;  // pixels
        eng::Size content;          // the target's content size
    };
    // Content width x (content height + 100): the skeleton's format.
    static Size tallerThan(const eng::Node* dish);
    static Size fixed(int width, int height);
    // Renders the dish (copy mode for its stand-in) into a target of that size named `name`.
    // Null, with one log line, without a dish.
    static eng::RenderTarget* capture(eng::Node* dish, eng::Node* uiNode, const std::string& name, const Size& size,
                                      int cloneMode = 1);
    // The dish group UI node / dish / "2" / dish, captured as dish + "_bc" in the skeleton's format
    // or at a fixed size.
    static eng::RenderTarget* captureDishGroup(eng::Node* uiNode, const std::string& dishName,
                                               std::optional<Size> size = std::nullopt);

private:
    bool finished_ = false;
};
