#include "platform/Turned.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// a x b / 255 on both 8-bit lanes of 0x00ff00ff-masked words, rounded.
inline uint32_t mulLanes(uint32_t lanes, uint32_t b) {
    const uint32_t t = lanes * b + 0x00800080u;
    return ((((t >> 8) & 0x00ff00ffu) + t) >> 8) & 0x00ff00ffu;
}

// A premultiplied pixel times b / 255.
inline uint32_t mulPixel(uint32_t p, uint32_t b) {
    return mulLanes(p & 0x00ff00ffu, b) | (mulLanes((p >> 8) & 0x00ff00ffu, b) << 8);
}

inline uint32_t texel(const AffineSource& s, int x, int y) {
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
    return s.pixels[static_cast<std::ptrdiff_t>(y) * s.stride + x];
}

// Narrows [x0, x1) to where a + k (x + 0.5) lies inside (lo, hi), with a pixel to spare.
inline void narrow(double a, double k, double lo, double hi, double& x0, double& x1) {
    if (std::fabs(k) < 1e-12) {
        if (a <= lo || a >= hi) x1 = x0;
        return;
    }
    double e0 = (lo - a) / k, e1 = (hi - a) / k;
    if (e0 > e1) std::swap(e0, e1);
    x0 = std::max(x0, std::floor(e0) - 1);
    x1 = std::min(x1, std::ceil(e1) + 1);
}

}  // namespace

// Only over the part of each row that can see the picture, with SSE2 for the 2 x 2 interpolation.
void compositeAffineBilinear(const AffineSource& s, uint32_t* dst, int dstStride, int ox, int oy, const PixelRect& box,
                             const PixelRect& clip, uint8_t opacity) {
    constexpr double kFix = 65536.0;
    const int y0 = std::max(box.y0, clip.y0), y1 = std::min(box.y1, clip.y1);
    for (int y = y0; y < y1; ++y) {
        const double cy = y + 0.5;
        const double ub = s.ic * cy + s.itx, vb = s.id * cy + s.ity;  // u, v at x = -0.5
        double from = box.x0, to = box.x1;
        narrow(ub, s.ia, -0.5, s.width + 0.5, from, to);
        narrow(vb, s.ib, -0.5, s.height + 0.5, from, to);
        if (from >= to) continue;
        int xs = static_cast<int>(from);
        const int xe = std::min(static_cast<int>(to), clip.x1);
        // 16.16 texel-centre coordinates of the upper-left texel of the 2 x 2 block, and the
        // weights. The span keeps them within a pixel or two of the picture, so 32 bits hold them.
        int32_t U = static_cast<int32_t>(std::lround((ub + s.ia * (xs + 0.5) - 0.5) * kFix));
        int32_t V = static_cast<int32_t>(std::lround((vb + s.ib * (xs + 0.5) - 0.5) * kFix));
        const int32_t dU = static_cast<int32_t>(std::lround(s.ia * kFix));
        const int32_t dV = static_cast<int32_t>(std::lround(s.ib * kFix));
        if (xs < clip.x0) {
            const int64_t skip = clip.x0 - xs;
            U = static_cast<int32_t>(U + dU * skip);
            V = static_cast<int32_t>(V + dV * skip);
            xs = clip.x0;
        }
        const uint32_t* const pixels = s.pixels;
        const int stride = s.stride, lastX = s.width - 1, lastY = s.height - 1;
        uint32_t* const out = dst + static_cast<std::ptrdiff_t>(y - oy) * dstStride;
        for (int x = xs; x < xe; ++x, U += dU, V += dV) {
            const int tx = U >> 16, ty = V >> 16;
            const uint32_t wx = static_cast<uint32_t>(U >> 8) & 0xffu, wy = static_cast<uint32_t>(V >> 8) & 0xffu;
            __m128i top, bottom;
            if (static_cast<unsigned>(tx) < static_cast<unsigned>(lastX) &&
                static_cast<unsigned>(ty) < static_cast<unsigned>(lastY)) {
                const uint32_t* row = pixels + ty * stride + tx;
                top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row));
                bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + stride));
            } else {
                top = _mm_set_epi32(0, 0, static_cast<int>(texel(s, tx + 1, ty)), static_cast<int>(texel(s, tx, ty)));
                bottom = _mm_set_epi32(0, 0, static_cast<int>(texel(s, tx + 1, ty + 1)),
                                       static_cast<int>(texel(s, tx, ty + 1)));
            }
            const __m128i both = _mm_or_si128(top, bottom);
            if (_mm_cvtsi128_si64(both) == 0) continue;
            // Channels as 16-bit lanes: left texel in lanes 0..3, right in 4..7. Down, then across.
            const __m128i zero = _mm_setzero_si128();
            const __m128i wyv = _mm_set1_epi16(static_cast<short>(wy));
            const __m128i iwy = _mm_set1_epi16(static_cast<short>(256 - wy));
            __m128i v = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), iwy),
                                      _mm_mullo_epi16(_mm_unpacklo_epi8(bottom, zero), wyv));
            v = _mm_srli_epi16(v, 8);
            const short wl = static_cast<short>(256 - wx), wr = static_cast<short>(wx);
            v = _mm_mullo_epi16(v, _mm_set_epi16(wr, wr, wr, wr, wl, wl, wl, wl));
            v = _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_si128(v, 8)), 8);
            uint32_t px = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
            if (opacity != 255) px = mulPixel(px, opacity);
            const uint32_t a = px >> 24;
            uint32_t& d = out[x - ox];
            if (a == 255)
                d = px;
            else if (px)
                d = px + mulPixel(d, 255 - a);
        }
    }
}

}  // namespace eng
