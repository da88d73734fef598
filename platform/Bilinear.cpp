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

// Columns [from, to) of a filtered row; empty when from >= to.
struct Span {
    int from, to;
};

// What one call needs, kept from call to call so that drawing allocates nothing once warm (one
// set a thread: the renderer draws bands at once).
struct Scratch {
    std::vector<int> tx;  // per column its left texel
    std::vector<uint16_t> wx;  // and the right texel's weight
    std::vector<uint16_t> left, right;  // per column (128 - w) x 4 and w x 4 as 16-bit lanes
    int in0 = 0, in1 = 0;  // the columns with both texels inside the picture (one run)
    int lo = 0, hi = 0;  // the texels the columns read, within the picture
    std::vector<uint16_t> rows[2];  // the two filtered rows last made, 4 channels a column
    int source[2];  // the picture rows they hold
    Span spans[2];  // and the columns of each that are not wholly clear
};

// Whether the four texels from p on are all clear.
inline bool clear4(const uint32_t* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_setzero_si128())) == 0xffff;
}

// The columns whose texels include one of the row's texels [first, last], the columns' texels
// moving one way along them.
Span columnsSeeing(const Scratch& k, int n, int first, int last) {
    const int* tx = k.tx.data();
    if (tx[0] <= tx[n - 1])
        return {static_cast<int>(std::partition_point(tx, tx + n, [&](int t) { return t + 1 < first; }) - tx),
                static_cast<int>(std::partition_point(tx, tx + n, [&](int t) { return t <= last; }) - tx)};
    return {static_cast<int>(std::partition_point(tx, tx + n, [&](int t) { return t > last; }) - tx),
            static_cast<int>(std::partition_point(tx, tx + n, [&](int t) { return t + 1 >= first; }) - tx)};
}

// One picture row filtered across for the columns of the area: per column 4 channels of
// left texel x (128 - w) + right texel x w. Returns the columns that may be other than clear.
// The SSE2 loop leaves out the clear texels at either end of the row (the columns that see only
// them are clear) and takes the columns whose two texels both lie in the picture two at a time.
Span filterRow(const UprightSource& s, int row, const Scratch& k, int n, uint16_t* out, bool simd) {
    if (row < 0 || row >= s.height) {
        std::fill_n(out, static_cast<std::size_t>(n) * 4, uint16_t{0});
        return {n, 0};
    }
    const uint32_t* line = s.pixels + static_cast<std::ptrdiff_t>(row) * s.stride;
    const int last = s.width - 1;
    const int* tx = k.tx.data();
    auto at = [&](int x) { return x < 0 || x > last ? 0u : line[x]; };
    auto one = [&](int i) {
        const uint32_t a = at(tx[i]), b = at(tx[i] + 1), w = k.wx[static_cast<std::size_t>(i)], iw = 128 - w;
        for (int c = 0; c < 4; ++c)
            out[i * 4 + c] = static_cast<uint16_t>(((a >> (8 * c)) & 0xff) * iw + ((b >> (8 * c)) & 0xff) * w);
    };
    if (!simd) {
        for (int i = 0; i < n; ++i) one(i);
        return {0, n};
    }
    int first = k.lo, end = k.hi + 1;
    while (first + 4 <= end && clear4(line + first)) first += 4;
    while (first < end && line[first] == 0) ++first;
    while (end - 4 >= first && clear4(line + end - 4)) end -= 4;
    while (end > first && line[end - 1] == 0) --end;
    const Span span = first < end ? columnsSeeing(k, n, first, end - 1) : Span{n, 0};
    if (span.from >= span.to) {
        std::fill_n(out, static_cast<std::size_t>(n) * 4, uint16_t{0});
        return span;
    }
    std::fill_n(out, static_cast<std::size_t>(span.from) * 4, uint16_t{0});
    std::fill(out + span.to * 4, out + n * 4, uint16_t{0});
    const int in0 = std::clamp(k.in0, span.from, span.to), in1 = std::clamp(k.in1, in0, span.to);
    for (int i = span.from; i < in0; ++i) one(i);
    const __m128i zero = _mm_setzero_si128();
    const uint16_t *left = k.left.data(), *right = k.right.data();
    int i = in0;
    for (; i + 2 <= in1; i += 2) {
        const __m128i p = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + tx[i]));
        const __m128i q = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + tx[i + 1]));
        const __m128i x = _mm_unpacklo_epi32(p, q);  // left texels of both columns, then right ones
        const __m128i a = _mm_mullo_epi16(_mm_unpacklo_epi8(x, zero),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(left + i * 4)));
        const __m128i b = _mm_mullo_epi16(_mm_unpackhi_epi8(x, zero),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(right + i * 4)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), _mm_add_epi16(a, b));
    }
    for (; i < span.to; ++i) one(i);
    return span;
}

// a x b / 255 rounded as pixman rounds it, in each 16-bit lane (values up to 255).
inline __m128i mulUn8x8(__m128i a, __m128i b) {
    return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(0x80)), _mm_set1_epi16(0x0101));
}

// Four pixels of two filtered rows, their channels interleaved top and bottom for weighing down.
struct Pairs {
    __m128i v[4];
    Pairs(const uint16_t* top, const uint16_t* bottom) {
        const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top));
        const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 8));
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 8));
        v[0] = _mm_unpacklo_epi16(t0, b0);
        v[1] = _mm_unpackhi_epi16(t0, b0);
        v[2] = _mm_unpacklo_epi16(t1, b1);
        v[3] = _mm_unpackhi_epi16(t1, b1);
    }
    // The four pixels weighed down with (128 - wy, wy) (16-bit channels, two pixels a vector).
    void weigh(__m128i weights, __m128i& lo, __m128i& hi) const {
        lo = _mm_packs_epi32(_mm_srli_epi32(_mm_madd_epi16(v[0], weights), 14),
                             _mm_srli_epi32(_mm_madd_epi16(v[1], weights), 14));
        hi = _mm_packs_epi32(_mm_srli_epi32(_mm_madd_epi16(v[2], weights), 14),
                             _mm_srli_epi32(_mm_madd_epi16(v[3], weights), 14));
    }
};

// Four pixels (16-bit channels, two a vector) drawn OVER the four at d: wholly clear ones leave
// it, wholly opaque ones replace it.
template <bool kFull>
inline void over4(__m128i lo, __m128i hi, __m128i mask, uint32_t* d) {
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi16(0xff);
    if (!kFull) {
        lo = mulUn8x8(lo, mask);
        hi = mulUn8x8(hi, mask);
    }
    const __m128i src = _mm_packus_epi16(lo, hi);
    if (kFull && (_mm_movemask_epi8(_mm_cmpeq_epi8(src, _mm_set1_epi8(-1))) & 0x8888) == 0x8888) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), src);
        return;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(src, zero)) == 0xffff) return;
    const __m128i ilo = _mm_xor_si128(_mm_shufflehi_epi16(_mm_shufflelo_epi16(lo, 0xff), 0xff), ones);
    const __m128i ihi = _mm_xor_si128(_mm_shufflehi_epi16(_mm_shufflelo_epi16(hi, 0xff), 0xff), ones);
    const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    const __m128i ulo = mulUn8x8(_mm_unpacklo_epi8(under, zero), ilo);
    const __m128i uhi = mulUn8x8(_mm_unpackhi_epi8(under, zero), ihi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_adds_epu8(src, _mm_packus_epi16(ulo, uhi)));
}

// The same two filtered rows weighed down for kRows surface rows (those that sample the same
// picture rows) and drawn OVER them.
template <bool kFull, int kRows>
void blendRowsSimd(const uint16_t* top, const uint16_t* bottom, const uint32_t* wy, int n, uint32_t* const* out,
                   uint32_t opacity) {
    __m128i weights[kRows];
    for (int r = 0; r < kRows; ++r) weights[r] = _mm_set1_epi32(static_cast<int>(wy[r] << 16 | (128 - wy[r])));
    const __m128i mask = _mm_set1_epi16(static_cast<short>(opacity));
    int i = 0;
    __m128i lo, hi;
    for (; i + 4 <= n; i += 4) {
        const Pairs pairs(top + i * 4, bottom + i * 4);
        for (int r = 0; r < kRows; ++r) {
            pairs.weigh(weights[r], lo, hi);
            over4<kFull>(lo, hi, mask, out[r] + i);
        }
    }
    if (i == n) return;
    // The last one to three pixels through a copy (the filtered rows hold three columns more).
    const Pairs pairs(top + i * 4, bottom + i * 4);
    for (int r = 0; r < kRows; ++r) {
        uint32_t last[4] = {};
        std::copy(out[r] + i, out[r] + n, last);
        pairs.weigh(weights[r], lo, hi);
        over4<kFull>(lo, hi, mask, last);
        std::copy(last, last + (n - i), out[r] + i);
    }
}

template <int kRows>
void blendRowsSimd(const uint16_t* top, const uint16_t* bottom, const uint32_t* wy, int n, uint32_t* const* out,
                   uint32_t opacity) {
    if (opacity == 255)
        blendRowsSimd<true, kRows>(top, bottom, wy, n, out, opacity);
    else
        blendRowsSimd<false, kRows>(top, bottom, wy, n, out, opacity);
}

// Two filtered rows weighed down into pixels and drawn OVER the surface row.
void blendRow(const uint16_t* top, const uint16_t* bottom, uint32_t wy, int n, uint32_t* out, uint32_t opacity,
              bool simd) {
    if (simd) {
        blendRowsSimd<1>(top, bottom, &wy, n, &out, opacity);
        return;
    }
    const uint32_t iwy = 128 - wy;
    for (int i = 0; i < n; ++i) {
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
    thread_local Scratch k;
    k.tx.clear();
    k.wx.clear();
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
        k.tx.push_back(t);
        k.wx.push_back(static_cast<uint16_t>((u >> 9) & 0x7f));
    }
    if (c0 < 0) return true;
    const int n = static_cast<int>(k.tx.size());
    // The run of columns with both texels inside the picture (the texels move one way along the
    // columns, so those columns are one run), and the texels the columns read.
    if (simd) {
        auto inside = [&](int i) { return k.tx[static_cast<std::size_t>(i)] >= 0 && k.tx[static_cast<std::size_t>(i)] < s.width - 1; };
        k.in0 = 0;
        while (k.in0 < n && !inside(k.in0)) ++k.in0;
        k.in1 = k.in0;
        while (k.in1 < n && inside(k.in1)) ++k.in1;
        k.lo = std::max(0, std::min(k.tx.front(), k.tx.back()));
        k.hi = std::min(s.width - 1, std::max(k.tx.front(), k.tx.back()) + 1);
        k.left.resize(static_cast<std::size_t>(n) * 4);
        k.right.resize(static_cast<std::size_t>(n) * 4);
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
            for (std::size_t c = 0; c < 4; ++c) {
                k.left[i * 4 + c] = static_cast<uint16_t>(128 - k.wx[i]);
                k.right[i * 4 + c] = k.wx[i];
            }
    }

    // The two filtered rows last made: a surface row mostly needs one of them again. They hold
    // three columns more than the area for the SSE2 loop's last four pixels.
    for (int r = 0; r < 2; ++r) {
        k.rows[r].resize(static_cast<std::size_t>(n + 3) * 4);
        k.source[r] = INT_MIN;
    }
    auto filtered = [&](int source, int keep) -> int {
        for (int r = 0; r < 2; ++r)
            if (k.source[r] == source) return r;
        const int r = k.source[0] == keep ? 1 : 0;
        k.source[r] = source;
        k.spans[r] = filterRow(s, source, k, n, k.rows[r].data(), simd);
        return r;
    };
    auto sample = [&](int y, int& ty, uint32_t& wy) {
        const int32_t v = static_cast<int32_t>(samplePosition(s.yy, s.y0, y));
        ty = v >> 16;
        wy = static_cast<uint32_t>(v >> 9) & 0x7f;
    };
    for (int y = area.y0; y < area.y1; ++y) {
        int ty;
        uint32_t wy[2];
        sample(y, ty, wy[0]);
        if (ty < -1 || ty > s.height - 1) continue;
        const int top = filtered(ty, ty + 1), bottom = wy[0] ? filtered(ty + 1, ty) : top;
        // Only the columns where either row is not clear can draw anything.
        const int from = std::min(k.spans[top].from, k.spans[bottom].from);
        const int to = std::max(k.spans[top].to, k.spans[bottom].to);
        uint32_t* out[2] = {dst + static_cast<std::ptrdiff_t>(y - oy) * dstStride + (c0 + from - ox), nullptr};
        const uint16_t *above = k.rows[top].data() + from * 4, *below = k.rows[bottom].data() + from * 4;
        // A picture drawn taller than it is: the next surface row mostly samples the same two rows.
        int next = INT_MIN;
        if (simd && wy[0] && y + 1 < area.y1) sample(y + 1, next, wy[1]);
        if (next == ty && wy[1]) {
            ++y;
            if (from >= to) continue;
            out[1] = out[0] + dstStride;
            blendRowsSimd<2>(above, below, wy, to - from, out, opacity);
            continue;
        }
        if (from >= to) continue;
        blendRow(above, below, wy[0], to - from, out[0], opacity, simd);
    }
    return true;
}

}  // namespace eng
