// A paint canvas read back in a test: the alpha of the surface's cached copy at a point.
#pragma once

#include <string>

#include "paint/DrawImageManager.h"
#include "platform/Image.h"
#include "platform/Types.h"

namespace test {

// Alpha of the cached canvas at a point of the layer sprite's node space (y up, rows 1..height);
// -1 outside it or when the surface holds no such canvas.
inline int canvasAlpha(const std::string& canvas, eng::Vec2 p) {
    for (const auto& icon : DrawImageManager::getInstance()->getInitImageCache()) {
        if (icon.name != canvas || !icon.image) continue;
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        const int w = icon.image->getWidth(), h = icon.image->getHeight();
        if (x < 0 || x >= w || y < 1 || y > h) return -1;
        return icon.image->pixels()[4 * (x + w * (h - y)) + 3];
    }
    return -1;
}

}  // namespace test
