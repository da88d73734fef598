/*
 * Works on one row of 32-bit pixels at a time, with no state kept between calls. The two blending
 * functions first settle the cases that need no arithmetic, then blend four pixels at a time with
 * SSE2 and finish in a plain loop. That loop takes the last one to three pixels, or the whole row
 * when simd is false, so both paths must round alike. The byte-order conversion has the same
 * two-loop shape but does no blending.
 */
#include "platform/Composite.h"

#include <emmintrin.h>

#include <algorithm>

namespace eng {

namespace {

// Divides by 255 without a division, for a and b up to 255: 128 x 128 gives t = 16512, then (16512
// + 64) >> 8 = 64.
inline uint32_t mulUn8(uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 0x80;
    return (t + (t >> 8)) >> 8;
}

// Two pixels as 16-bit channels: x times m / 255, rounded (m in every lane).
inline __m128i mul16(__m128i x, __m128i m) {
    // The high half of t x 0x0101 equals (t + (t >> 8)) >> 8, so this matches mulUn8. The largest
    // t, 255 x 255 + 128 = 65153, still fits an unsigned 16-bit lane.
    return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(x, m), _mm_set1_epi16(0x80)), _mm_set1_epi16(0x0101));
}

// Selector 0xff picks lane 3 four times in each half, spreading each pixel's alpha over its four
// channels.
inline __m128i alphas16(__m128i x) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xff), 0xff); }

}  // namespace

void overRow(const uint32_t* src, uint32_t* dst, int n, uint8_t opacity, bool opaque, bool simd) {
    if (n <= 0 || opacity == 0) return;
    const uint32_t fill = opaque ? 0xff000000u : 0u;
    if (opaque && opacity == 255) {
        for (int i = 0; i < n; ++i) dst[i] = src[i] | fill;
        return;
    }
    int i = 0;
    if (simd) {
        const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi16(0xff);
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(fill));
        const __m128i mask = _mm_set1_epi16(static_cast<short>(opacity));
        const __m128i top = _mm_set1_epi32(static_cast<int>(0xff000000u));
        for (; i + 4 <= n; i += 4) {
            const __m128i s = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), alpha);
            __m128i* d = reinterpret_cast<__m128i*>(dst + i);
            if (opacity == 255) {
                const __m128i a = _mm_and_si128(s, top);
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, top)) == 0xffff) {  // all opaque: they hide what is under
                    _mm_storeu_si128(d, s);
                    continue;
                }
                // A zero source would leave dst unchanged anyway, since d x 255 / 255 rounds back
                // to d.
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff) continue;  // all clear
            }
            __m128i lo = _mm_unpacklo_epi8(s, zero), hi = _mm_unpackhi_epi8(s, zero);
            if (opacity != 255) {
                lo = mul16(lo, mask);
                hi = mul16(hi, mask);
            }
            const __m128i dv = _mm_loadu_si128(d);
            // For a lane holding 0 to 255, xor with 0xff is 255 minus it. The alpha is read after
            // the opacity went in, as the plain loop does.
            const __m128i underLo = mul16(_mm_unpacklo_epi8(dv, zero), _mm_xor_si128(alphas16(lo), ones));
            const __m128i underHi = mul16(_mm_unpackhi_epi8(dv, zero), _mm_xor_si128(alphas16(hi), ones));
            _mm_storeu_si128(d, _mm_adds_epu8(_mm_packus_epi16(lo, hi), _mm_packus_epi16(underLo, underHi)));
        }
    }
    for (; i < n; ++i) {
        const uint32_t s = src[i] | fill;
        uint32_t px[4];
        for (int c = 0; c < 4; ++c) {
            px[c] = (s >> (8 * c)) & 0xff;
            if (opacity != 255) px[c] = mulUn8(px[c], opacity);
        }
        const uint32_t inverse = 255 - px[3], d = dst[i];
        uint32_t result = 0;
        for (int c = 0; c < 4; ++c)
            result |= std::min(255u, px[c] + mulUn8((d >> (8 * c)) & 0xff, inverse)) << (8 * c);
        dst[i] = result;
    }
}

void fillRow(uint32_t color, uint32_t* dst, int n, bool over, bool simd) {
    if (n <= 0) return;
    const uint32_t inverse = 255 - (color >> 24);
    if (!over || inverse == 0) {
        std::fill_n(dst, n, color);
        return;
    }
    // Tested only after the replacing case, because there a zero colour must still clear the row.
    if (color == 0) return;
    int i = 0;
    if (simd) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i s = _mm_set1_epi32(static_cast<int>(color));
        const __m128i m = _mm_set1_epi16(static_cast<short>(inverse));
        for (; i + 4 <= n; i += 4) {
            __m128i* d = reinterpret_cast<__m128i*>(dst + i);
            const __m128i dv = _mm_loadu_si128(d);
            const __m128i under =
                _mm_packus_epi16(mul16(_mm_unpacklo_epi8(dv, zero), m), mul16(_mm_unpackhi_epi8(dv, zero), m));
            // The saturating byte add matches the min with 255 in the plain loop.
            _mm_storeu_si128(d, _mm_adds_epu8(s, under));
        }
    }
    for (; i < n; ++i) {
        const uint32_t d = dst[i];
        uint32_t result = 0;
        for (int c = 0; c < 4; ++c)
            result |= std::min(255u, ((color >> (8 * c)) & 0xff) + mulUn8((d >> (8 * c)) & 0xff, inverse)) << (8 * c);
        dst[i] = result;
    }
}

void toRgbaRow(const uint32_t* src, uint8_t* dst, int n, bool simd) {
    int i = 0;
    if (simd) {
        const __m128i green = _mm_set1_epi32(0x0000ff00), low = _mm_set1_epi32(0x000000ff);
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
        for (; i + 4 <= n; i += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            // Red and blue swap places and green stays: 0xff102030 becomes 0xff302010, which lies
            // in little-endian memory as 10 20 30 ff.
            const __m128i red = _mm_and_si128(_mm_srli_epi32(p, 16), low);
            const __m128i blue = _mm_slli_epi32(_mm_and_si128(p, low), 16);
            const __m128i out = _mm_or_si128(_mm_or_si128(red, blue), _mm_or_si128(_mm_and_si128(p, green), alpha));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), out);
        }
    }
    for (; i < n; ++i) {
        const uint32_t p = src[i];
        dst[i * 4 + 0] = static_cast<uint8_t>(p >> 16);
        dst[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
        dst[i * 4 + 2] = static_cast<uint8_t>(p);
        dst[i * 4 + 3] = 255;
    }
}

}  // namespace eng
