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

// False when row y sees nothing of the picture inside clip; r's steps are set already.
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

// x (256 - w) + y w, then >> 8, on 16-bit lanes of 0..255: as x 256 + (y - x) w, which 16 bits
// hold exactly, as they hold the sum.
inline __m128i lerp(__m128i x, __m128i y, __m128i w) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(x, 8), _mm_mullo_epi16(_mm_sub_epi16(y, x), w)), 8);
}

// The fractions of four positions p + i d, (p + i d) & 0xffff for pixel i in both 16-bit lanes of
// its 32 bits; 16-bit steps keep them exactly. Their high bytes are the weights.
inline __m128i fractions(uint32_t p, uint32_t d) {
    auto f = [&](uint32_t i) { return static_cast<short>(p + i * d); };
    return _mm_set_epi16(f(3), f(3), f(2), f(2), f(1), f(1), f(0), f(0));
}

// Pixels d[0..3] at positions (U + i dU, V + i dV), their 2 x 2 blocks all inside the picture, the
// same pixels as drawPixel gives; fx, fy the positions' fractions. keep: pixels to leave as they
// are (lanes of all ones).
template <bool Keep>
inline void drawFour(const AffineSource& s, uint32_t U, uint32_t V, uint32_t dU, uint32_t dV, __m128i fx, __m128i fy,
                     uint8_t opacity, uint32_t* d, __m128i keep) {
    const uint32_t* const pixels = s.pixels;
    const int stride = s.stride;
    auto block = [&](uint32_t i) {
        return pixels + (static_cast<int32_t>(V + i * dV) >> 16) * stride + (static_cast<int32_t>(U + i * dU) >> 16);
    };
    const uint32_t *p0 = block(0), *p1 = block(1), *p2 = block(2), *p3 = block(3);
    // Two blocks' upper texels in a register, and their lower ones in another (loads that take
    // any alignment).
    auto pairs = [](const uint32_t* p, const uint32_t* q) {
        const __m128d low = _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
        return _mm_castpd_ps(_mm_loadh_pd(low, reinterpret_cast<const double*>(q)));
    };
    const __m128 top01 = pairs(p0, p1), top23 = pairs(p2, p3);
    const __m128 bottom01 = pairs(p0 + stride, p1 + stride), bottom23 = pairs(p2 + stride, p3 + stride);
    // Four clear blocks leave the surface as it is.
    const __m128i zero = _mm_setzero_si128();
    const __m128 any = _mm_or_ps(_mm_or_ps(top01, top23), _mm_or_ps(bottom01, bottom23));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castps_si128(any), zero)) == 0xffff) return;
    // The four upper-left texels in one register, the upper-right ones in another; the same below.
    const __m128i tl = _mm_castps_si128(_mm_shuffle_ps(top01, top23, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i tr = _mm_castps_si128(_mm_shuffle_ps(top01, top23, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m128i bl = _mm_castps_si128(_mm_shuffle_ps(bottom01, bottom23, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i br = _mm_castps_si128(_mm_shuffle_ps(bottom01, bottom23, _MM_SHUFFLE(3, 1, 3, 1)));
    // Blue and red (even bytes), green and alpha (odd bytes) as 16-bit lanes: down, then across.
    const __m128i even = _mm_set1_epi32(0x00ff00ff);
    const __m128i wx = _mm_srli_epi16(fx, 8), wy = _mm_srli_epi16(fy, 8);
    const __m128i le = lerp(_mm_and_si128(tl, even), _mm_and_si128(bl, even), wy);
    const __m128i lo = lerp(_mm_srli_epi16(tl, 8), _mm_srli_epi16(bl, 8), wy);
    const __m128i re = lerp(_mm_and_si128(tr, even), _mm_and_si128(br, even), wy);
    const __m128i ro = lerp(_mm_srli_epi16(tr, 8), _mm_srli_epi16(br, 8), wy);
    __m128i pe = lerp(le, re, wx), po = lerp(lo, ro, wx);
    if (opacity != 255) {
        const __m128i o = _mm_set1_epi16(opacity);
        pe = mul255(pe, o);
        po = mul255(po, o);
    }
    const __m128i px = _mm_or_si128(pe, _mm_slli_epi16(po, 8));
    const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    auto store = [&](__m128i v) {
        if (Keep) v = _mm_or_si128(_mm_and_si128(keep, under), _mm_andnot_si128(keep, v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
    };
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(px, _mm_set1_epi32(-1))) & 0x8888) == 0x8888) return store(px);
    // OVER: px + d (255 - a) / 255, a 32-bit sum as drawPixel's.
    const __m128i a = _mm_srli_epi32(po, 16);
    const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), _mm_or_si128(a, _mm_slli_epi32(a, 16)));
    const __m128i keptE = mul255(_mm_and_si128(under, even), ia);
    const __m128i keptO = mul255(_mm_srli_epi16(under, 8), ia);
    store(_mm_add_epi32(px, _mm_or_si128(keptE, _mm_slli_epi16(keptO, 8))));
}

// Pixels [k, k1) of run r near the picture's edges, one at a time: those whose blocks lie wholly
// outside are left out (all four texels clear), the others drawn by drawPixel.
inline void drawEdge(const AffineSource& s, const Run& r, int k, int k1, uint32_t* out, uint8_t opacity) {
    const uint32_t dU = static_cast<uint32_t>(r.dU), dV = static_cast<uint32_t>(r.dV);
    uint32_t U = static_cast<uint32_t>(r.U) + dU * static_cast<uint32_t>(k);
    uint32_t V = static_cast<uint32_t>(r.V) + dV * static_cast<uint32_t>(k);
    for (; k < k1; ++k, U += dU, V += dV) {
        const int tx = static_cast<int32_t>(U) >> 16, ty = static_cast<int32_t>(V) >> 16;
        if (static_cast<unsigned>(tx + 1) > static_cast<unsigned>(s.width) ||
            static_cast<unsigned>(ty + 1) > static_cast<unsigned>(s.height))
            continue;
        drawPixel(s, static_cast<int32_t>(U), static_cast<int32_t>(V), opacity, out[k]);
    }
}

// Run r's pixels: four at a time where their 2 x 2 blocks lie inside the picture, the same pixels
// as drawPixels gives; the rest one at a time.
void drawRun(const AffineSource& s, const Run& r, uint32_t* out, uint8_t opacity) {
    const int n = r.x1 - r.x0;
    int64_t k0 = 0, k1 = n;
    within(r.U, r.dU, 0, (static_cast<int64_t>(s.width) - 1) * 65536 - 1, k0, k1);
    within(r.V, r.dV, 0, (static_cast<int64_t>(s.height) - 1) * 65536 - 1, k0, k1);
    if (k1 - k0 < 4) {
        drawEdge(s, r, 0, n, out, opacity);
        return;
    }
    const int a = static_cast<int>(k0), b = static_cast<int>(k1);
    drawEdge(s, r, 0, a, out, opacity);
    // Inside [a, b) the positions lie within [0, 2^31), so the 32-bit steps give them exactly.
    const uint32_t dU = static_cast<uint32_t>(r.dU), dV = static_cast<uint32_t>(r.dV);
    uint32_t U = static_cast<uint32_t>(r.U) + dU * static_cast<uint32_t>(a);
    uint32_t V = static_cast<uint32_t>(r.V) + dV * static_cast<uint32_t>(a);
    __m128i fx = fractions(U, dU), fy = fractions(V, dV);
    const __m128i stepX = _mm_set1_epi16(static_cast<short>(4 * dU)), stepY = _mm_set1_epi16(static_cast<short>(4 * dV));
    int k = a;
    for (; k + 4 <= b; k += 4, U += 4 * dU, V += 4 * dV) {
        drawFour<false>(s, U, V, dU, dV, fx, fy, opacity, out + k, _mm_setzero_si128());
        fx = _mm_add_epi16(fx, stepX);
        fy = _mm_add_epi16(fy, stepY);
    }
    if (k < b) {
        // The last one to three: four ending at b, the ones drawn already kept.
        const int back = 4 - (b - k);
        U -= back * dU;
        V -= back * dV;
        const __m128i keep = _mm_cmplt_epi32(_mm_set_epi32(3, 2, 1, 0), _mm_set1_epi32(back));
        drawFour<true>(s, U, V, dU, dV, fractions(U, dU), fractions(V, dV), opacity, out + (b - 4), keep);
    }
    drawEdge(s, r, b, n, out, opacity);
}

}  // namespace

// Only over the part of each row that can see the picture: four pixels at a time where their
// blocks lie inside it, or one at a time (the reference).
void compositeAffineBilinear(const AffineSource& s, uint32_t* dst, int dstStride, int ox, int oy, const PixelRect& box,
                             const PixelRect& clip, uint8_t opacity, bool simd) {
    const int y0 = std::max(box.y0, clip.y0), y1 = std::min(box.y1, clip.y1);
    Run r;
    r.dU = static_cast<int32_t>(std::lround(s.ia * 65536.0));  // the steps, the same on every row
    r.dV = static_cast<int32_t>(std::lround(s.ib * 65536.0));
    for (int y = y0; y < y1; ++y) {
        if (!rowRun(s, y, box, clip, r)) continue;
        uint32_t* const out = dst + static_cast<std::ptrdiff_t>(y - oy) * dstStride + (r.x0 - ox);
        if (simd)
            drawRun(s, r, out, opacity);
        else
            drawPixels(s, r, 0, r.x1 - r.x0, out, opacity);
    }
}

}  // namespace eng
