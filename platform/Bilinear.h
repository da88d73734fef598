// An upright picture (scaled, mirrored, placed anywhere) drawn OVER a8r8g8b8 pixels with bilinear
// sampling, bit for bit as pixman draws it: the same 16.16 sample positions, 7-bit weights,
// texels outside the picture transparent and the same rounding of the opacity and of OVER. It
// filters each picture row across once and reuses it for every surface row that samples it, so
// a picture drawn larger than it is costs less than pixman's 2 x 2 samples per pixel, and leaves
// out the clear texels at either end of each row; where pixman has no fast path (the browser
// build) the gain is larger.
#pragma once

#include <cstdint>

#include "platform/Renderer.h"

namespace eng {

struct UprightSource {
    const uint32_t* pixels;  // premultiplied a8r8g8b8
    int width, height, stride;  // stride in pixels
    // Surface pixels to picture pixels in 16.16 fixed point, as pixman holds the transform:
    // u = xx * x + x0, v = yy * y + y0.
    int32_t xx, x0, yy, y0;
};

// False (nothing drawn) when the sample positions leave what 32 bits hold; the caller then draws
// with pixman. dst holds the surface pixels from (ox, oy) on, dstStride pixels a row; the picture
// is drawn over area only. simd false takes the plain loop (the reference for the SSE2 one).
bool drawUprightBilinear(const UprightSource& s, uint32_t* dst, int dstStride, int ox, int oy, const PixelRect& area,
                         uint8_t opacity, bool simd = true);
// The source for a pixman transform of an upright picture; false when it turns the picture.
bool uprightSource(const uint32_t* pixels, int width, int height, int stride, const int32_t matrix[3][3],
                   UprightSource& out);

}  // namespace eng
