// A turned picture drawn OVER a8r8g8b8 pixels with bilinear sampling where pixman samples (at
// pixel centres, texels outside the picture transparent), with 8-bit weights where pixman's have
// 7, so a channel may differ from pixman's by a few steps. pixman has no fast path for turned
// bilinear pictures; this one is several times faster, and comes out the same in any clip.
#pragma once

#include <cstdint>

#include "platform/Renderer.h"

namespace eng {

// A turned picture for compositeAffineBilinear: premultiplied a8r8g8b8 texels and the map from
// surface pixels to texture pixels, u = ia x + ic y + itx, v = ib x + id y + ity.
struct AffineSource {
    const uint32_t* pixels;
    int width, height, stride;  // stride in pixels
    double ia, ic, itx, ib, id, ity;
};


// Draws s over box, only inside clip: each row starts from the box's edge whatever the clip, so
// that a pixel comes out the same in any clip. dst holds the surface pixels from (ox, oy) on,
// dstStride pixels a row. simd false draws a pixel at a time (the reference for the loop that
// draws four at a time where their texels lie inside the picture).
void compositeAffineBilinear(const AffineSource& s, uint32_t* dst, int dstStride, int ox, int oy, const PixelRect& box,
                             const PixelRect& clip, uint8_t opacity, bool simd = true);

}  // namespace eng
