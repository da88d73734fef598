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

// One row's run: surface pixels [x0, x1), the 16.16 texel-centre position of the upper-left
// texel of the first one's 2 x 2 block, and the step a pixel.
struct Run {
    int x0, x1;
    int32_t U, V, dU, dV;
};

// False when row y sees nothing of the picture inside clip.
bool rowRun(const AffineSource& s, int y, const PixelRect& box, const PixelRect& clip, Run& r) {
    constexpr double kFix = 65536.0;
    const double cy = y + 0.5;
    const double ub = s.ic * cy + s.itx, vb = s.id * cy + s.ity;  // u, v at x = -0.5
    double from = box.x0, to = box.x1;
    narrow(ub, s.ia, -0.5, s.width + 0.5, from, to);
    narrow(vb, s.ib, -0.5, s.height + 0.5, from, to);
    if (from >= to) return false;
    r.x0 = static_cast<int>(from);
    r.x1 = std::min(static_cast<int>(to), clip.x1);
    // The span keeps the positions within a pixel or two of the picture, so 32 bits hold them.
    r.U = static_cast<int32_t>(std::lround((ub + s.ia * (r.x0 + 0.5) - 0.5) * kFix));
    r.V = static_cast<int32_t>(std::lround((vb + s.ib * (r.x0 + 0.5) - 0.5) * kFix));
    r.dU = static_cast<int32_t>(std::lround(s.ia * kFix));
    r.dV = static_cast<int32_t>(std::lround(s.ib * kFix));
    if (r.x0 < clip.x0) {
        const int64_t skip = clip.x0 - r.x0;
        r.U = static_cast<int32_t>(r.U + r.dU * skip);
        r.V = static_cast<int32_t>(r.V + r.dV * skip);
        r.x0 = clip.x0;
    }
    return r.x0 < r.x1;
}

// One surface pixel d from the 2 x 2 block at (U, V), with SSE2 for the interpolation.
inline void drawPixel(const AffineSource& s, int32_t U, int32_t V, uint8_t opacity, uint32_t& d) {
    const int tx = U >> 16, ty = V >> 16;
    const uint32_t wx = static_cast<uint32_t>(U >> 8) & 0xffu, wy = static_cast<uint32_t>(V >> 8) & 0xffu;
    __m128i top, bottom;
    if (static_cast<unsigned>(tx) < static_cast<unsigned>(s.width - 1) &&
        static_cast<unsigned>(ty) < static_cast<unsigned>(s.height - 1)) {
        const uint32_t* row = s.pixels + ty * s.stride + tx;
        top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row));
        bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + s.stride));
    } else {
        top = _mm_set_epi32(0, 0, static_cast<int>(texel(s, tx + 1, ty)), static_cast<int>(texel(s, tx, ty)));
        bottom =
            _mm_set_epi32(0, 0, static_cast<int>(texel(s, tx + 1, ty + 1)), static_cast<int>(texel(s, tx, ty + 1)));
    }
    const __m128i both = _mm_or_si128(top, bottom);
    if (_mm_cvtsi128_si64(both) == 0) return;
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
    if (a == 255)
        d = px;
    else if (px)
        d = px + mulPixel(d, 255 - a);
}

// Pixels [k, k1) of run r, one at a time (the reference for drawRun); out[0] is the run's first
// pixel. The positions step in 32 bits, wrapping as two's complement.
inline void drawPixels(const AffineSource& s, const Run& r, int k, int k1, uint32_t* out, uint8_t opacity) {
    const uint32_t dU = static_cast<uint32_t>(r.dU), dV = static_cast<uint32_t>(r.dV);
    uint32_t U = static_cast<uint32_t>(r.U) + dU * static_cast<uint32_t>(k);
    uint32_t V = static_cast<uint32_t>(r.V) + dV * static_cast<uint32_t>(k);
    for (; k < k1; ++k, U += dU, V += dV)
        drawPixel(s, static_cast<int32_t>(U), static_cast<int32_t>(V), opacity, out[k]);
}

int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Narrows the steps [k0, k1) to those where lo <= a + k d <= hi.
void within(int64_t a, int64_t d, int64_t lo, int64_t hi, int64_t& k0, int64_t& k1) {
    if (d == 0) {
        if (a < lo || a > hi) k1 = k0;
        return;
    }
    if (d < 0) {  // the same with everything mirrored
        a = -a;
        d = -d;
        std::swap(lo, hi);
        lo = -lo;
        hi = -hi;
    }
    k0 = std::max(k0, -floorDiv(a - lo, d));  // ceil((lo - a) / d)
    k1 = std::min(k1, floorDiv(hi - a, d) + 1);
}

// a x b / 255 on 16-bit lanes holding 0..255, rounded as mulLanes rounds.
inline __m128i mul255(__m128i a, __m128i b) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(0x80));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Two pixels' 2 x 2 blocks, each wholly inside the picture, interpolated: the channels of both
// as 16-bit lanes, the first pixel in lanes 0..3. wx, wy hold each pixel's weight four times.
// t (256 - w) + b w is t 256 + (b - t) w, which 16 bits hold exactly, as they hold the sum.
inline __m128i blockPair(const uint32_t* p, const uint32_t* q, int stride, __m128i wx, __m128i wy) {
    const __m128i zero = _mm_setzero_si128();
    // Upper-left texels of both in the low half, upper-right in the high half; the same below.
    const __m128i top = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)));
    const __m128i bottom = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)),
                                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q + stride)));
    const __m128i tl = _mm_unpacklo_epi8(top, zero), tr = _mm_unpackhi_epi8(top, zero);
    const __m128i bl = _mm_unpacklo_epi8(bottom, zero), br = _mm_unpackhi_epi8(bottom, zero);
    const __m128i l = _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(tl, 8), _mm_mullo_epi16(_mm_sub_epi16(bl, tl), wy)), 8);
    const __m128i r = _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(tr, 8), _mm_mullo_epi16(_mm_sub_epi16(br, tr), wy)), 8);
    return _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(l, 8), _mm_mullo_epi16(_mm_sub_epi16(r, l), wx)), 8);
}

// Run r's pixels: where every 2 x 2 block of four pixels in a row lies inside the picture, four at
// a time, the same pixels as drawPixel gives; the rest one at a time.
void drawRun(const AffineSource& s, const Run& r, uint32_t* out, uint8_t opacity) {
    const int n = r.x1 - r.x0;
    int64_t k0 = 0, k1 = n;
    within(r.U, r.dU, 0, (static_cast<int64_t>(s.width) - 1) * 65536 - 1, k0, k1);
    within(r.V, r.dV, 0, (static_cast<int64_t>(s.height) - 1) * 65536 - 1, k0, k1);
    if (k1 - k0 < 4) {
        drawPixels(s, r, 0, n, out, opacity);
        return;
    }
    const int a = static_cast<int>(k0), b = a + static_cast<int>((k1 - k0) & ~int64_t{3});
    drawPixels(s, r, 0, a, out, opacity);
    // Inside [a, b) the positions lie within [0, 2^31), so the 32-bit steps give them exactly.
    const uint32_t dU = static_cast<uint32_t>(r.dU), dV = static_cast<uint32_t>(r.dV);
    uint32_t U = static_cast<uint32_t>(r.U) + dU * static_cast<uint32_t>(a);
    uint32_t V = static_cast<uint32_t>(r.V) + dV * static_cast<uint32_t>(a);
    const uint32_t* const pixels = s.pixels;
    const int stride = s.stride;
    const __m128i zero = _mm_setzero_si128(), byte = _mm_set1_epi32(0xff);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u)), full = _mm_set1_epi16(255);
    const __m128i opacityv = _mm_set1_epi16(opacity);
    // The four positions also side by side, for the weights.
    __m128i Us = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(U)),
                               _mm_set_epi32(static_cast<int>(3 * dU), static_cast<int>(2 * dU), static_cast<int>(dU), 0));
    __m128i Vs = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(V)),
                               _mm_set_epi32(static_cast<int>(3 * dV), static_cast<int>(2 * dV), static_cast<int>(dV), 0));
    const __m128i dUs = _mm_set1_epi32(static_cast<int>(4 * dU)), dVs = _mm_set1_epi32(static_cast<int>(4 * dV));
    for (int k = a; k < b; k += 4, U += 4 * dU, V += 4 * dV) {
        const uint32_t* block[4];
        for (uint32_t i = 0; i < 4; ++i)
            block[i] = pixels + (static_cast<int32_t>(V + i * dV) >> 16) * stride + (static_cast<int32_t>(U + i * dU) >> 16);
        // The weights, each four times over: x of pixels 0, 1 and of 2, 3; then y.
        const __m128i w = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(Us, 8), byte), _mm_and_si128(_mm_srli_epi32(Vs, 8), byte));
        Us = _mm_add_epi32(Us, dUs);
        Vs = _mm_add_epi32(Vs, dVs);
        const __m128i wx = _mm_unpacklo_epi16(w, w), wy = _mm_unpackhi_epi16(w, w);
        __m128i lo = blockPair(block[0], block[1], stride, _mm_unpacklo_epi32(wx, wx), _mm_unpacklo_epi32(wy, wy));
        __m128i hi = blockPair(block[2], block[3], stride, _mm_unpackhi_epi32(wx, wx), _mm_unpackhi_epi32(wy, wy));
        if (opacity != 255) {
            lo = mul255(lo, opacityv);
            hi = mul255(hi, opacityv);
        }
        const __m128i px = _mm_packus_epi16(lo, hi);
        uint32_t* const d = out + k;
        const int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(px, zero));
        if (clear == 0xffff) continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(px, alpha), alpha)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), px);
            continue;
        }
        // OVER: px + d (255 - a) / 255, a 32-bit sum as drawPixel's.
        const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        const __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(lo, 0xff), 0xff);
        const __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(hi, 0xff), 0xff);
        const __m128i keptLo = mul255(_mm_unpacklo_epi8(under, zero), _mm_sub_epi16(full, alo));
        const __m128i keptHi = mul255(_mm_unpackhi_epi8(under, zero), _mm_sub_epi16(full, ahi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_add_epi32(px, _mm_packus_epi16(keptLo, keptHi)));
    }
    drawPixels(s, r, b, n, out, opacity);
}

}  // namespace

// Only over the part of each row that can see the picture.
void compositeAffineBilinear(const AffineSource& s, uint32_t* dst, int dstStride, int ox, int oy, const PixelRect& box,
                             const PixelRect& clip, uint8_t opacity, bool simd) {
    const int y0 = std::max(box.y0, clip.y0), y1 = std::min(box.y1, clip.y1);
    for (int y = y0; y < y1; ++y) {
        Run r;
        if (!rowRun(s, y, box, clip, r)) continue;
        uint32_t* const out = dst + static_cast<std::ptrdiff_t>(y - oy) * dstStride + (r.x0 - ox);
        if (simd)
            drawRun(s, r, out, opacity);
        else
            drawPixels(s, r, 0, r.x1 - r.x0, out, opacity);
    }
}

}  // namespace eng
