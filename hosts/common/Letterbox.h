// Where the game's picture sits in a window of any size: scaled to fit at its own aspect and
// centred, with bars on two sides; and the way back from a window pixel to a game point.
#pragma once

#include <optional>

#include "platform/Types.h"

namespace host {

struct Letterbox {
    // The picture's box in window pixels (origin top-left, y down, like the window's events).
    int x = 0, y = 0, width = 0, height = 0;
    eng::Size game;  // the game's own size in points

    // Fits the game into a window of windowWidth x windowHeight pixels.
    static Letterbox fit(int windowWidth, int windowHeight, eng::Size game);

    // The game point (y up, origin bottom-left) under a window pixel; nothing on the bars.
    std::optional<eng::Vec2> toGame(float windowX, float windowY) const;
    // The same, but a pixel on the bars gives the nearest edge point of the picture: a finger
    // that slides off the picture while dragging stays on its edge.
    eng::Vec2 toGameClamped(float windowX, float windowY) const;
    // The window pixel that shows a game point (for tests and tools).
    eng::Vec2 toWindow(eng::Vec2 game) const;
};

}  // namespace host
