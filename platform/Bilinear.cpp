#include "platform/Bilinear.h"

#include <emmintrin.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace eng {

namespace {

// pixman's sample position of surface pixel p along one axis: the pixel centre carried by the
// transform (its 31.16 rounding), less half a texel.
inline int64_t samplePosition(int64_t scale, int64_t offset, int p) {
    return scale * p + offset + ((scale * 0x8000 + 0x8000) >> 16) - 0x8000;
}

inline bool fits32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// a x b / 255 rounded as pixman rounds it, for 8-bit a and b.
inline uint32_t mulUn8(uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 0x80;
    return (t + (t >> 8)) >> 8;
}

struct Row {
    int source = INT_MIN;  // the picture row it holds
    std::vector<uint16_t> h;  // per column 4 channels: left texel x (128 - w) + right texel x w
};

// One picture row filtered across for the columns [c0, c1) of the area. weights holds each
// column's (128 - w) x 4, w x 4 as 16-bit lanes.
void filterRow(const UprightSource& s, int row, const int* tx, const uint16_t* wx, const uint16_t* weights, int n,
               uint16_t* out, bool simd) {
    if (row < 0 || row >= s.height) {
        std::fill_n(out, static_cast<std::size_t>(n) * 4, uint16_t{0});
        return;
    }
    const uint32_t* line = s.pixels + static_cast<std::ptrdiff_t>(row) * s.stride;
    const int last = s.width - 1;
    auto at = [&](int x) { return x < 0 || x > last ? 0u : line[x]; };
    int i = 0;
    if (simd) {
        const __m128i zero = _mm_setzero_si128();
        for (; i < n; ++i) {
            const int x = tx[i];
            __m128i pair;
            if (x >= 0 && x < last)
                pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + x));
            else
                pair = _mm_set_epi32(0, 0, static_cast<int>(at(x + 1)), static_cast<int>(at(x)));
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + i * 8));
            __m128i p = _mm_mullo_epi16(_mm_unpacklo_epi8(pair, zero), w);
            p = _mm_add_epi16(p, _mm_srli_si128(p, 8));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i * 4), p);
        }
        return;
    }
    for (; i < n; ++i) {
        const uint32_t a = at(tx[i]), b = at(tx[i] + 1), w = wx[i], iw = 128 - w;
        for (int c = 0; c < 4; ++c)
            out[i * 4 + c] = static_cast<uint16_t>(((a >> (8 * c)) & 0xff) * iw + ((b >> (8 * c)) & 0xff) * w);
    }
}

// Two filtered rows weighed down into pixels and drawn OVER the surface row.
void blendRow(const uint16_t* top, const uint16_t* bottom, uint32_t wy, int n, uint32_t* out, uint32_t opacity,
              bool simd) {
    const uint32_t iwy = 128 - wy;
    int i = 0;
    if (simd) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i weights = _mm_set1_epi32(static_cast<int>(wy << 16 | iwy));
        const __m128i half = _mm_set1_epi16(0x80), times257 = _mm_set1_epi16(0x0101);
        const __m128i ones = _mm_set1_epi16(0xff);
        const __m128i mask = _mm_set1_epi16(static_cast<short>(opacity));
        for (; i + 2 <= n; i += 2) {
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i * 4));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i * 4));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_or_si128(t, b), zero)) == 0xffff) continue;
            const __m128i lo = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(t, b), weights), 14);
            const __m128i hi = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(t, b), weights), 14);
            __m128i src = _mm_packs_epi32(lo, hi);  // two pixels, 16-bit channels
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(src, zero)) == 0xffff) continue;
            __m128i* d = reinterpret_cast<__m128i*>(out + i);
            if (opacity == 255 && (_mm_movemask_epi8(_mm_cmpeq_epi16(src, ones)) & 0xc0c0) == 0xc0c0) {
                _mm_storel_epi64(d, _mm_packus_epi16(src, zero));  // both opaque: they hide what is under
                continue;
            }
            if (opacity != 255)
                src = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(src, mask), half), times257);
            __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xff), 0xff);
            const __m128i inverse = _mm_xor_si128(alpha, ones);
            const __m128i dst = _mm_unpacklo_epi8(_mm_loadl_epi64(d), zero);
            const __m128i under = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(dst, inverse), half), times257);
            _mm_storel_epi64(d, _mm_adds_epu8(_mm_packus_epi16(src, zero), _mm_packus_epi16(under, zero)));
        }
    }
    for (; i < n; ++i) {
        uint32_t px[4];
        bool any = false;
        for (int c = 0; c < 4; ++c) {
            px[c] = (top[i * 4 + c] * iwy + bottom[i * 4 + c] * wy) >> 14;
            any = any || px[c];
        }
        if (!any) continue;
        if (opacity != 255)
            for (uint32_t& c : px) c = mulUn8(c, opacity);
        const uint32_t inverse = 255 - px[3];
        const uint32_t d = out[i];
        uint32_t result = 0;
        for (int c = 0; c < 4; ++c) {
            const uint32_t v = std::min(255u, px[c] + mulUn8((d >> (8 * c)) & 0xff, inverse));
            result |= v << (8 * c);
        }
        out[i] = result;
    }
}

}  // namespace

bool uprightSource(const uint32_t* pixels, int width, int height, int stride, const int32_t matrix[3][3],
                   UprightSource& out) {
    if (matrix[0][1] != 0 || matrix[1][0] != 0 || matrix[2][0] != 0 || matrix[2][1] != 0 || matrix[2][2] != 0x10000)
        return false;
    out = {pixels, width, height, stride, matrix[0][0], matrix[0][2], matrix[1][1], matrix[1][2]};
    return true;
}

bool drawUprightBilinear(const UprightSource& s, uint32_t* dst, int dstStride, int ox, int oy, const PixelRect& area,
                         uint8_t opacity, bool simd) {
    if (area.empty() || s.width <= 0 || s.height <= 0 || opacity == 0) return true;
    for (int x : {area.x0, area.x1})
        if (!fits32(samplePosition(s.xx, s.x0, x))) return false;
    for (int y : {area.y0, area.y1})
        if (!fits32(samplePosition(s.yy, s.y0, y))) return false;

    // The columns that see the picture (their left texel from -1 to the last one), with their
    // texel and weight.
    std::vector<int> tx;
    std::vector<uint16_t> wx;
    int c0 = -1, c1 = -1;
    for (int x = area.x0; x < area.x1; ++x) {
        const int32_t u = static_cast<int32_t>(samplePosition(s.xx, s.x0, x));
        const int t = u >> 16;
        if (t < -1 || t > s.width - 1) {
            if (c0 >= 0 && c1 < 0) c1 = x;
            continue;
        }
        if (c1 >= 0) continue;  // the columns that see it are one run
        if (c0 < 0) c0 = x;
        tx.push_back(t);
        wx.push_back(static_cast<uint16_t>((u >> 9) & 0x7f));
    }
    if (c0 < 0) return true;
    const int n = static_cast<int>(tx.size());
    // Per column (128 - w) x 4, w x 4: the left texel's lanes, then the right one's.
    std::vector<uint16_t> weights(simd ? static_cast<std::size_t>(n) * 8 : 0);
    for (std::size_t i = 0; i < weights.size() / 8; ++i)
        for (std::size_t c = 0; c < 4; ++c) {
            weights[i * 8 + c] = static_cast<uint16_t>(128 - wx[i]);
            weights[i * 8 + 4 + c] = wx[i];
        }

    // The two filtered rows last made: a surface row mostly needs one of them again.
    Row rows[2];
    for (Row& r : rows) r.h.resize(static_cast<std::size_t>(n) * 4);
    auto filtered = [&](int source, int keep) -> const uint16_t* {
        for (Row& r : rows)
            if (r.source == source) return r.h.data();
        Row& slot = rows[0].source == keep ? rows[1] : rows[0];
        slot.source = source;
        filterRow(s, source, tx.data(), wx.data(), weights.data(), n, slot.h.data(), simd);
        return slot.h.data();
    };
    for (int y = area.y0; y < area.y1; ++y) {
        const int32_t v = static_cast<int32_t>(samplePosition(s.yy, s.y0, y));
        const int ty = v >> 16;
        if (ty < -1 || ty > s.height - 1) continue;
        const uint32_t wy = static_cast<uint32_t>(v >> 9) & 0x7f;
        const uint16_t* top = filtered(ty, ty + 1);
        const uint16_t* bottom = wy ? filtered(ty + 1, ty) : top;
        blendRow(top, bottom, wy, n, dst + static_cast<std::ptrdiff_t>(y - oy) * dstStride + (c0 - ox), opacity, simd);
    }
    return true;
}

}  // namespace eng
