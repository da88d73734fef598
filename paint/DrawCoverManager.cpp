#include "paint/DrawCoverManager.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

DrawCoverManager* DrawCoverManager::create() { return eng::createAutoreleased<DrawCoverManager>(); }

void DrawCoverManager::onDrawCoverImage(const DrawRect& stamp, int x, int y) {
    if (!getIsRange(x, y)) return;
    const float weight = coverWeight(getRadius(), coverDistance(stamp, x, y));
    const int64_t offset = paintableOffset(x, y);
    if (offset < 0) return;
    uint8_t* c = getInitImage()->getData() + offset;
    const uint8_t* p = getDrawImage()->getData() + offset;
    for (int k = 0; k < 4; ++k) c[k] = coverBlend(c[k], p[k], weight);
    changed = true;
}

namespace {

// Brush radii up to this get a table of weights over the square around the centre.
constexpr int64_t kDiscTableRadius = 128;

// The rectangle around the row runs a stamp wrote.
struct RunBounds {
    int xMin = 0, xMax = -1, yMin = 0, yMax = 0;
    bool empty() const { return xMin > xMax; }
    void add(int y, int x0, int x1) {
        if (empty()) {
            xMin = x0, xMax = x1, yMin = yMax = y;
            return;
        }
        xMin = std::min(xMin, x0), xMax = std::max(xMax, x1);
        yMin = std::min(yMin, y), yMax = std::max(yMax, y);
    }
};

#if defined(__SSE2__)

// coverBlend of the four bytes of one pixel held as four floats, with om = 1 - w: the same
// single-precision products and sum, truncated. kHold holds the sum to 0..255 first; without it the
// saturating packs that follow give the same bytes for any sum below 2^31 (a truncated negative
// value packs to 0, one above 255 to 255), which every weight of the table keeps to.
template <bool kHold>
inline __m128i blendPixel(__m128 c, __m128 p, __m128 w, __m128 om) {
    __m128 v = _mm_add_ps(_mm_mul_ps(c, om), _mm_mul_ps(p, w));
    if (kHold) v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.f));
    return _mm_cvttps_epi32(v);
}

// The 16 bytes of four pixels as four vectors of four floats, pixel by pixel.
inline void widen(__m128i bytes, __m128 out[4]) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_unpacklo_epi8(bytes, zero), hi = _mm_unpackhi_epi8(bytes, zero);
    out[0] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero));
    out[1] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero));
    out[2] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero));
    out[3] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero));
}

inline __m128 widenPixel(const uint8_t* px) {
    int32_t word;
    std::memcpy(&word, px, 4);
    const __m128i zero = _mm_setzero_si128();
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero));
}

// The blend of four pixels, pixel k with lane k of w4 and of o4 (= 1 - w4).
template <bool kHold>
inline void blendFour(uint8_t* __restrict c, const uint8_t* __restrict p, __m128 w4, __m128 o4) {
    __m128 cf[4], pf[4];
    widen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c)), cf);
    widen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), pf);
    const __m128i r0 = blendPixel<kHold>(cf[0], pf[0], _mm_shuffle_ps(w4, w4, 0x00), _mm_shuffle_ps(o4, o4, 0x00));
    const __m128i r1 = blendPixel<kHold>(cf[1], pf[1], _mm_shuffle_ps(w4, w4, 0x55), _mm_shuffle_ps(o4, o4, 0x55));
    const __m128i r2 = blendPixel<kHold>(cf[2], pf[2], _mm_shuffle_ps(w4, w4, 0xaa), _mm_shuffle_ps(o4, o4, 0xaa));
    const __m128i r3 = blendPixel<kHold>(cf[3], pf[3], _mm_shuffle_ps(w4, w4, 0xff), _mm_shuffle_ps(o4, o4, 0xff));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(c),
                     _mm_packus_epi16(_mm_packs_epi32(r0, r1), _mm_packs_epi32(r2, r3)));
}

// coverBlend over a run of pixels, pixel i with the finite weight w[i] and om[i] = 1 - w[i], four
// pixels at a time.
template <bool kHold>
inline void blendRun(uint8_t* __restrict c, const uint8_t* __restrict p, const float* __restrict w,
                     const float* __restrict om, std::size_t pixels) {
    std::size_t i = 0;
    for (; i + 4 <= pixels; i += 4) {
        blendFour<kHold>(c + 4 * i, p + 4 * i, _mm_loadu_ps(w + i), _mm_loadu_ps(om + i));
    }
    for (; i < pixels; ++i) {
        const __m128i r =
            blendPixel<kHold>(widenPixel(c + 4 * i), widenPixel(p + 4 * i), _mm_set1_ps(w[i]), _mm_set1_ps(om[i]));
        const int32_t word = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(r, r), r));
        std::memcpy(c + 4 * i, &word, 4);
    }
}

// blendRun where the mask lets paint through: m holds the mask pixels of the run's own positions,
// and a pixel whose mask alpha is 0 gets the weight 0, which leaves its bytes as they are. True
// when some pixel was let through.
template <bool kHold>
inline bool blendRunMasked(uint8_t* __restrict c, const uint8_t* __restrict p, const uint8_t* m,
                           const float* __restrict w, const float* __restrict om, std::size_t pixels) {
    bool any = false;
    std::size_t i = 0;
    for (; i + 4 <= pixels; i += 4) {
        const __m128i alpha = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m + 4 * i)),
                                            _mm_set1_epi32(static_cast<int>(0xff000000u)));
        const __m128 closed = _mm_castsi128_ps(_mm_cmpeq_epi32(alpha, _mm_setzero_si128()));
        if (_mm_movemask_ps(closed) == 0xf) continue;
        any = true;
        const __m128 w4 = _mm_andnot_ps(closed, _mm_loadu_ps(w + i));
        const __m128 o4 = _mm_or_ps(_mm_and_ps(closed, _mm_set1_ps(1.0f)), _mm_andnot_ps(closed, _mm_loadu_ps(om + i)));
        blendFour<kHold>(c + 4 * i, p + 4 * i, w4, o4);
    }
    for (; i < pixels; ++i) {
        if (m[4 * i + 3] == 0) continue;
        any = true;
        blendRun<kHold>(c + 4 * i, p + 4 * i, w + i, om + i, 1);
    }
    return any;
}

#else

template <bool kHold>
inline void blendRun(uint8_t* __restrict c, const uint8_t* __restrict p, const float* __restrict w,
                     const float* __restrict, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i)
        for (std::size_t k = 0; k < 4; ++k) c[4 * i + k] = DrawCoverManager::coverBlend(c[4 * i + k], p[4 * i + k], w[i]);
}

template <bool kHold>
inline bool blendRunMasked(uint8_t* __restrict c, const uint8_t* __restrict p, const uint8_t* m,
                           const float* __restrict w, const float* __restrict om, std::size_t pixels) {
    bool any = false;
    for (std::size_t i = 0; i < pixels; ++i) {
        if (m[4 * i + 3] == 0) continue;
        any = true;
        blendRun<kHold>(c + 4 * i, p + 4 * i, w + i, om + i, 1);
    }
    return any;
}

#endif

}  // namespace

bool DrawCoverManager::prepareDisc() {
    const int radius = getRadius();
    const int64_t r = std::abs(static_cast<int64_t>(radius));
    if (r == 0 || r > kDiscTableRadius) return false;
    if (discRadius_ != radius || discWeights_.empty()) {
        const int64_t side = 2 * r + 1;
        discWeights_.resize(static_cast<std::size_t>(side * side));
        discOneMinus_.resize(discWeights_.size());
        const DrawRect centre{0, 0, 0, 0, 0, 0, true};
        for (int64_t dy = -r; dy <= r; ++dy)
            for (int64_t dx = -r; dx <= r; ++dx) {
                const std::size_t i = static_cast<std::size_t>((dy + r) * side + dx + r);
                discWeights_[i] = coverWeight(radius, coverDistance(centre, dx, dy));
                discOneMinus_[i] = 1.0f - discWeights_[i];
            }
        discRadius_ = radius;
    }
    return true;
}

void DrawCoverManager::drawCoverData() {
    beginPass();
    eng::Image* canvas = getInitImage();
    const eng::Image* paint = getDrawImage();
    const eng::Image* mask = getRangeImage();
    const int radius = getRadius();
    if (canvas && paint && !canvas->empty()) {
        // Every weight of a non-zero radius is a finite number, and so is every blend; a paint
        // picture that is the canvas itself (only possible through the setters) goes byte by byte.
        const bool fast = radius != 0 && paint->getData() != canvas->getData();
        const bool hasDisc = prepareDisc();
        const int64_t r = std::abs(static_cast<int64_t>(radius));
        const int64_t side = 2 * r + 1;
        uint8_t* c = canvas->getData();
        const uint8_t* p = paint->getData();
        const int width = canvas->getWidth(), height = canvas->getHeight();
        // Room for the weights of the longest row.
        if (rowWeights_.size() < static_cast<std::size_t>(width)) {
            rowWeights_.resize(static_cast<std::size_t>(width));
            rowOneMinus_.resize(static_cast<std::size_t>(width));
        }
        float* const scratchW = rowWeights_.data();
        float* const scratchOm = rowOneMinus_.data();
        // The weights (and 1 - weight) of columns x0..x1 of row y of the stamp: a slice of the
        // table where it reaches, else worked out pixel by pixel into the scratch row. True when
        // they come from the table, whose weights keep every blend inside 0..255.
        auto rowWeights = [&](const DrawRect& stamp, int64_t y, int64_t x0, int64_t x1, const float*& w,
                              const float*& om) {
            const int64_t dy = y - stamp.centerY, dx0 = x0 - stamp.centerX, dx1 = x1 - stamp.centerX;
            if (hasDisc && dy >= -r && dy <= r && dx0 >= -r && dx1 <= r) {
                const std::size_t at = static_cast<std::size_t>((dy + r) * side + dx0 + r);
                w = discWeights_.data() + at;
                om = discOneMinus_.data() + at;
                return true;
            }
            for (int64_t x = x0; x <= x1; ++x) {
                const float weight = coverWeight(radius, coverDistance(stamp, x, y));
                scratchW[x - x0] = weight;
                scratchOm[x - x0] = 1.0f - weight;
            }
            w = scratchW;
            om = scratchOm;
            return false;
        };
        // A paint picture as large as the canvas holds every pixel a stamp can reach.
        const bool paintHoldsCanvas = paint->getDataLen() >= canvas->getDataLen();
        // A mask of the canvas's size (the usual case) is read at the canvas's offsets; one that is
        // the canvas itself goes the general way.
        const bool maskedDirect = fast && paintHoldsCanvas && mask && mask->getWidth() == width &&
                                  mask->getHeight() == height && mask->getDataLen() == canvas->getDataLen() &&
                                  mask->getData() != c;
        const uint8_t* const maskBytes = maskedDirect ? mask->getData() : nullptr;
        for (const DrawRect& stamp : drawList) {
            if (fast && !mask && paintHoldsCanvas && !stamp.isCircle) {
                // A rectangle without a mask: its columns, clipped once, on every row.
                const int64_t y0 = std::max<int64_t>(stamp.bottom, 1), y1 = std::min<int64_t>(stamp.top, height);
                const int64_t xl = std::max<int64_t>(stamp.left, 0), xr = std::min<int64_t>(stamp.right, width - 1);
                if (y0 > y1 || xl > xr) continue;
                const std::size_t pixels = static_cast<std::size_t>(xr - xl + 1);
                const std::size_t stride = 4 * static_cast<std::size_t>(width);
                std::size_t off = 4 * (static_cast<std::size_t>(xl) +
                                       static_cast<std::size_t>(width) * static_cast<std::size_t>(height - y0));
                const int64_t dx0 = xl - stamp.centerX, dx1 = xr - stamp.centerX;
                const int64_t dy0 = y0 - stamp.centerY, dy1 = y1 - stamp.centerY;
                if (hasDisc && dx0 >= -r && dx1 <= r && dy0 >= -r && dy1 <= r) {
                    // Wholly inside the table: its rows are slices one table row apart.
                    std::size_t at = static_cast<std::size_t>((dy0 + r) * side + dx0 + r);
                    for (int64_t y = y0; y <= y1; ++y, off -= stride, at += static_cast<std::size_t>(side))
                        blendRun<false>(c + off, p + off, discWeights_.data() + at, discOneMinus_.data() + at, pixels);
                } else {
                    for (int64_t y = y0; y <= y1; ++y, off -= stride) {
                        const float *w, *om;
                        if (rowWeights(stamp, y, xl, xr, w, om))
                            blendRun<false>(c + off, p + off, w, om, pixels);
                        else
                            blendRun<true>(c + off, p + off, w, om, pixels);
                    }
                }
                changed = true;
                markSpan(static_cast<int>(y0), static_cast<int>(xl), static_cast<int>(xr));
                markSpan(static_cast<int>(y1), static_cast<int>(xl), static_cast<int>(xr));
                continue;
            }
            RunBounds written;
            // Records the written rectangle: its lowest and highest rows span it.
            auto markWritten = [&] {
                if (written.empty()) return;
                changed = true;
                markSpan(written.yMin, written.xMin, written.xMax);
                markSpan(written.yMax, written.xMin, written.xMax);
            };
            if (fast && !mask && paintHoldsCanvas && stamp.isCircle && hasDisc) {
                // A circle without a mask: every pixel strictly inside lies in the table.
                const int64_t cx = stamp.centerX, cy = stamp.centerY;
                forEachSpan(stamp, width, height, [&](int y, int x0, int x1) {
                    const std::size_t off = 4 * (static_cast<std::size_t>(x0) + static_cast<std::size_t>(width) *
                                                                                    static_cast<std::size_t>(height - y));
                    const std::size_t at = static_cast<std::size_t>((y - cy + r) * side + (x0 - cx + r));
                    blendRun<false>(c + off, p + off, discWeights_.data() + at, discOneMinus_.data() + at,
                                    static_cast<std::size_t>(x1 - x0 + 1));
                    written.add(y, x0, x1);
                });
                markWritten();
                continue;
            }
            if (maskedDirect) {
                // Under a mask of the canvas's size: its alpha read at the canvas's offsets.
                forEachSpan(stamp, width, height, [&](int y, int x0, int x1) {
                    const std::size_t off = 4 * (static_cast<std::size_t>(x0) + static_cast<std::size_t>(width) *
                                                                                    static_cast<std::size_t>(height - y));
                    const std::size_t pixels = static_cast<std::size_t>(x1 - x0 + 1);
                    const float *w, *om;
                    const bool any = rowWeights(stamp, y, x0, x1, w, om)
                                         ? blendRunMasked<false>(c + off, p + off, maskBytes + off, w, om, pixels)
                                         : blendRunMasked<true>(c + off, p + off, maskBytes + off, w, om, pixels);
                    if (any) written.add(y, x0, x1);
                });
                markWritten();
                continue;
            }
            forEachPaintRun(stamp, *canvas, *paint, [&](int y, int x0, int x1, std::size_t off) {
                const std::size_t pixels = static_cast<std::size_t>(x1 - x0 + 1);
                const float *w, *om;
                const bool inTable = rowWeights(stamp, y, x0, x1, w, om);
                // Where the mask is closed the weight is 0, which leaves the bytes as they are.
                const MaskRow m = maskRow(mask, y);
                if (m.lo <= m.hi && x1 >= m.lo && x0 <= m.hi) {
                    bool any = false;
                    for (std::size_t i = 0; i < pixels; ++i) {
                        const int64_t x = x0 + static_cast<int64_t>(i);
                        const bool open = x < m.lo || x > m.hi || m.allows(x);
                        scratchW[i] = open ? w[i] : 0.f;
                        scratchOm[i] = open ? om[i] : 1.f;
                        any |= open;
                    }
                    if (!any) return;
                    w = scratchW;
                    om = scratchOm;
                }
                uint8_t* cp = c + off;
                const uint8_t* pp = p + off;
                if (!fast)
                    for (std::size_t i = 0; i < 4 * pixels; ++i) cp[i] = coverBlend(cp[i], pp[i], w[i / 4]);
                else if (inTable)
                    blendRun<false>(cp, pp, w, om, pixels);
                else
                    blendRun<true>(cp, pp, w, om, pixels);
                written.add(y, x0, x1);
            });
            markWritten();
        }
    }
    endPass();
}
