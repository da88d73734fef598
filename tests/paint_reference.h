// The paint surface's passes written out pixel by pixel: x outer, y inner, stamps in order, every
// property read per pixel. It defines the bytes the row-span passes of paint/ must produce.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "paint/DrawTypes.h"
#include "platform/Image.h"

namespace paintref {

// Paints stamps onto the canvas one pixel at a time, in place, so a later stamp blends over what
// an earlier one left. pass clears the changed flag, drops pixels outside the canvas or the
// circle, and hands the rest to the copy, cover or clear routine. Those find their bytes through
// the shared offset helpers and set the flag once they reach a paintable pixel. The pictures are
// borrowed pointers and must outlive the pass.
struct Surface {
    eng::Image* canvas = nullptr;
    const eng::Image* paint = nullptr;
    const eng::Image* mask = nullptr;
    int radius = 0;
    bool changed = false;
};

// Surface y runs upward while rows are stored top first: at height 150, y = 150 is row 0 and y = 1
// is row 149. Only the final offset is checked, not x against the width, so in a narrower mask x
// runs on into the next row.
inline int64_t offsetIn(const eng::Image* image, int64_t x, int64_t y) {
    if (!image) return -1;
    const int64_t offset = 4 * (x + static_cast<int64_t>(image->getWidth()) * (image->getHeight() - y));
    return offset >= 0 && offset < static_cast<int64_t>(image->getDataLen()) ? offset : -1;
}

// Closed only where the mask holds the pixel with alpha 0; no mask, or a point past its data,
// counts as open.
inline bool isRange(const Surface& s, int64_t x, int64_t y) {
    if (!s.mask) return true;
    const int64_t offset = offsetIn(s.mask, x, y);
    return offset < 0 || s.mask->getData()[offset + 3] != 0;
}

// Canvas offset of the pixel when both the canvas and the paint picture hold it, else -1.
inline int64_t paintable(const Surface& s, int64_t x, int64_t y) {
    // The paint is read at the canvas offset, whatever its own width: a 30 x 10 paint under a 30 x
    // 30 canvas serves only the top ten rows.
    const int64_t offset = offsetIn(s.canvas, x, y);
    if (offset < 0 || !s.paint || offset + 4 > static_cast<int64_t>(s.paint->getDataLen())) return -1;
    return offset;
}

inline void copyPixel(Surface& s, int64_t x, int64_t y) {
    if (!isRange(s, x, y)) return;
    const int64_t offset = paintable(s, x, y);
    if (offset < 0) return;
    for (int k = 0; k < 4; ++k) s.canvas->getData()[offset + k] = s.paint->getData()[offset + k];
    s.changed = true;
}

inline void coverPixel(Surface& s, const DrawRect& stamp, int64_t x, int64_t y) {
    if (!isRange(s, x, y)) return;
    int64_t d;
    if (x == stamp.centerX)
        d = std::abs(stamp.centerY - y);
    else if (y == stamp.centerY)
        d = std::abs(stamp.centerX - x);
    else
        d = static_cast<int64_t>(std::sqrt(static_cast<double>(x - stamp.centerX) * (x - stamp.centerX) +
                                           static_cast<double>(y - stamp.centerY) * (y - stamp.centerY)));
    // Falls from 0.2 at the centre to 0 at the radius: radius 25 at offset (3, 4) gives d = 5 and
    // a = 0.16. Past the radius, as in a band's corners, it turns negative.
    const float a = 0.2f * static_cast<float>(s.radius - d) / static_cast<float>(s.radius);
    const int64_t offset = paintable(s, x, y);
    if (offset < 0) return;
    for (int k = 0; k < 4; ++k) {
        uint8_t& c = s.canvas->getData()[offset + k];
        const float v = static_cast<float>(c) * (1.0f - a) + static_cast<float>(s.paint->getData()[offset + k]) * a;
        if (std::isnan(v)) continue;  // radius 0: the byte stays
        // A negative weight can push v out of the byte range, where the plain cast would be
        // undefined.
        c = v <= 0.f ? 0 : v >= 255.f ? 255 : static_cast<uint8_t>(v);
    }
    s.changed = true;
}

// The mask is not consulted here. Each pass moves 40 percent toward the paint: 0 under paint 200
// becomes 80, then 128.
inline void clearPixel(Surface& s, int64_t x, int64_t y) {
    const int64_t offset = paintable(s, x, y);
    if (offset < 0) return;
    for (int k = 0; k < 4; ++k) {
        uint8_t& c = s.canvas->getData()[offset + k];
        c = static_cast<uint8_t>(static_cast<float>(c) * 0.6f +
                                 static_cast<float>(s.paint->getData()[offset + k]) * 0.4f);
    }
    s.changed = true;
}

// One rasterising pass of drawList in the given mode.
inline void pass(Surface& s, DRAWTYPE type, const std::vector<DrawRect>& drawList) {
    s.changed = false;
    if (!s.canvas) return;
    const int64_t width = s.canvas->getWidth(), height = s.canvas->getHeight();
    for (const DrawRect& stamp : drawList) {
        for (int64_t x = stamp.left; x <= stamp.right; ++x) {
            for (int64_t y = stamp.bottom; y <= stamp.top; ++y) {
                // y = height is let in because it is the top row; y = 0 passes here but its offset
                // lies past the data.
                if (!(x >= 0 && x < width && y >= 0 && y <= height)) continue;
                if (stamp.isCircle) {
                    const uint64_t dx = static_cast<uint64_t>(std::abs(x - stamp.centerX));
                    const uint64_t dy = static_cast<uint64_t>(std::abs(y - stamp.centerY));
                    const uint64_t r = static_cast<uint64_t>(std::abs(static_cast<int64_t>(s.radius)));
                    // Strict, so the rim stays out: with r = 35, the point (21, 28) from the
                    // centre is skipped.
                    if (r * r <= dx * dx + dy * dy) continue;
                }
                switch (type) {
                    case COPY:
                        copyPixel(s, x, y);
                        break;
                    case COVER:
                        coverPixel(s, stamp, x, y);
                        break;
                    case CLEAR:
                        clearPixel(s, x, y);
                        break;
                }
            }
        }
    }
}

}  // namespace paintref
