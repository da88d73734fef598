/*
 * Converts between window pixels and game points through one box, which fit computes and the other
 * methods only read. Both ways flip the y axis and allow for half a pixel, so toWindow undoes
 * toGameClamped inside the picture. An unfitted box has no size, and toGame finds nothing in it.
 */
#include "hosts/common/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace host {

Letterbox Letterbox::fit(int windowWidth, int windowHeight, eng::Size game) {
    Letterbox box;
    box.game = game;
    if (windowWidth <= 0 || windowHeight <= 0 || game.width <= 0 || game.height <= 0) return box;
    // The smaller ratio lets both sides fit: 768x1024 in a 1000x1024 window gives scale 1 and x =
    // 116.
    const double scale = std::min(windowWidth / static_cast<double>(game.width),
                                  windowHeight / static_cast<double>(game.height));
    // Rounding may give 0 in a very thin window; one pixel is kept.
    box.width = std::clamp(static_cast<int>(std::lround(game.width * scale)), 1, windowWidth);
    box.height = std::clamp(static_cast<int>(std::lround(game.height * scale)), 1, windowHeight);
    box.x = (windowWidth - box.width) / 2;
    box.y = (windowHeight - box.height) / 2;
    return box;
}

eng::Vec2 Letterbox::toGameClamped(float windowX, float windowY) const {
    if (width <= 0 || height <= 0) return {0, 0};
    // Pixel centres: the pixel (x, y) covers [x, x + 1); its centre is what the finger points at.
    const float u = std::clamp((windowX + 0.5f - x) / width, 0.f, 1.f);
    const float v = std::clamp((windowY + 0.5f - y) / height, 0.f, 1.f);
    return {u * game.width, (1.f - v) * game.height};
}

std::optional<eng::Vec2> Letterbox::toGame(float windowX, float windowY) const {
    if (windowX < x || windowY < y || windowX >= x + width || windowY >= y + height) return std::nullopt;
    return toGameClamped(windowX, windowY);
}

eng::Vec2 Letterbox::toWindow(eng::Vec2 point) const {
    if (game.width <= 0 || game.height <= 0) return {0, 0};
    return {x + point.x / game.width * width - 0.5f, y + (1.f - point.y / game.height) * height - 0.5f};
}

}  // namespace host
