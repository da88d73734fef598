#include "paint/DrawCopyManager.h"

#include <algorithm>
#include <bit>
#include <cstring>

DrawCopyManager* DrawCopyManager::create() { return eng::createAutoreleased<DrawCopyManager>(); }

void DrawCopyManager::onDrawCopyImage(int x, int y) {
    if (!getIsRange(x, y)) return;
    const int64_t offset = paintableOffset(x, y);
    if (offset < 0) return;
    std::memmove(getInitImage()->getData() + offset, getDrawImage()->getData() + offset, 4);
    changed = true;
}

namespace {

// Copies the pixels whose mask alpha is not 0, a whole pixel at a time; returns whether any was.
bool copyMasked(uint8_t* __restrict c, const uint8_t* __restrict p, const uint8_t* __restrict m,
                std::size_t pixels) {
    constexpr uint32_t kAlpha = std::endian::native == std::endian::little ? 0xff000000u : 0x000000ffu;
    uint32_t any = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        uint32_t cv, pv, mv;
        std::memcpy(&cv, c + 4 * i, 4);
        std::memcpy(&pv, p + 4 * i, 4);
        std::memcpy(&mv, m + 4 * i, 4);
        const uint32_t open = (mv & kAlpha) != 0 ? ~0u : 0u;
        any |= open;
        cv = (pv & open) | (cv & ~open);
        std::memcpy(c + 4 * i, &cv, 4);
    }
    return any != 0;
}

}  // namespace

void DrawCopyManager::copyRow(eng::Image* canvas, const eng::Image* paint, const eng::Image* mask, int y, int x0,
                              int x1) {
    uint8_t* c = canvas->getData();
    const uint8_t* p = paint->getData();
    std::size_t off;
    if (!paintRun(*canvas, *paint, y, x0, x1, off)) return;
    const std::size_t rowOff = off - 4 * static_cast<std::size_t>(x0);
    const int64_t xEnd = x1;
    if (!mask) {
        std::memmove(c + off, p + off, 4 * static_cast<std::size_t>(xEnd - x0 + 1));
        changed = true;
        markSpan(y, x0, static_cast<int>(xEnd));
        return;
    }
    bool any = false;
    if (mask->getData() == c || p == c) {
        // Reading and writing one buffer (only possible through the property setters): pixel by pixel.
        for (int64_t x = x0; x <= xEnd; ++x) {
            if (!getIsRange(static_cast<int>(x), y)) continue;
            std::memmove(c + rowOff + 4 * x, p + rowOff + 4 * x, 4);
            any = true;
        }
    } else {
        // Columns whose mask pixel is outside the mask's buffer are open; the rest test alpha.
        const MaskRow m = maskRow(mask, y);
        const int64_t lo = std::clamp<int64_t>(m.lo, x0, xEnd + 1);
        const int64_t hi = std::clamp<int64_t>(m.hi, lo - 1, xEnd);
        if (lo > x0) {
            std::memcpy(c + off, p + off, 4 * static_cast<std::size_t>(lo - x0));
            any = true;
        }
        if (hi >= lo)
            any |= copyMasked(c + rowOff + 4 * lo, p + rowOff + 4 * lo, m.data + 4 * (lo + m.base),
                              static_cast<std::size_t>(hi - lo + 1));
        if (xEnd > hi) {
            const int64_t from = std::max<int64_t>(hi + 1, x0);
            std::memcpy(c + rowOff + 4 * from, p + rowOff + 4 * from, 4 * static_cast<std::size_t>(xEnd - from + 1));
            any = true;
        }
    }
    if (any) {
        changed = true;
        markSpan(y, x0, static_cast<int>(xEnd));
    }
}

void DrawCopyManager::drawCopyData() {
    beginPass();
    eng::Image* canvas = getInitImage();
    const eng::Image* paint = getDrawImage();
    if (canvas && paint && !canvas->empty()) {
        const int width = canvas->getWidth(), height = canvas->getHeight();
        // A copied pixel takes the paint picture's bytes however often it is copied, and whether it
        // may be is decided by its own mask pixel alone, so a pass copies the union of its stamps:
        // successive stamps' spans on a row are merged while they overlap or touch, and each
        // merged span is copied once. The strokes' band stamps overlap by ten pixels in eleven.
        // Rows stay empty between passes; a pass empties the rows it used.
        if (rowSpans_.size() < static_cast<std::size_t>(height) + 1) rowSpans_.resize(static_cast<std::size_t>(height) + 1);
        const eng::Image* mask = getRangeImage();
        int yMin = height + 1, yMax = 0;
        for (const DrawRect& stamp : drawList) {
            forEachSpan(stamp, width, height, [&](int y, int x0, int x1) {
                RowSpan& s = rowSpans_[static_cast<std::size_t>(y)];
                if (s.x0 > s.x1) {
                    s = {x0, x1};
                    yMin = std::min(yMin, y);
                    yMax = std::max(yMax, y);
                } else if (x0 <= s.x1 + 1 && x1 + 1 >= s.x0) {
                    s.x0 = std::min(s.x0, x0);
                    s.x1 = std::max(s.x1, x1);
                } else {
                    copyRow(canvas, paint, mask, y, s.x0, s.x1);
                    s = {x0, x1};
                }
            });
        }
        for (int y = yMin; y <= yMax; ++y) {
            RowSpan& s = rowSpans_[static_cast<std::size_t>(y)];
            if (s.x0 <= s.x1) copyRow(canvas, paint, mask, y, s.x0, s.x1);
            s = RowSpan{};
        }
    }
    endPass();
}
