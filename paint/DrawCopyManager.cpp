#include "paint/DrawCopyManager.h"

#include <algorithm>
#include <cstring>

DrawCopyManager* DrawCopyManager::create() { return eng::createAutoreleased<DrawCopyManager>(); }

void DrawCopyManager::onDrawCopyImage(int x, int y) {
    if (!getIsRange(x, y)) return;
    eng::Image* canvas = getInitImage();
    const eng::Image* paint = getDrawImage();
    const int64_t offset = pixelOffset(canvas, x, y);
    if (offset < 0 || !paint || offset + 4 > static_cast<int64_t>(paint->getDataLen())) return;
    std::memmove(canvas->getData() + offset, paint->getData() + offset, 4);
    changed = true;
}

namespace {

// Copies the pixels whose mask alpha is not 0; returns whether any was copied.
bool copyMasked(uint8_t* __restrict c, const uint8_t* __restrict p, const uint8_t* __restrict alpha,
                std::size_t pixels) {
    uint8_t any = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        const uint8_t on = alpha[4 * i] != 0;
        any |= on;
        for (int k = 0; k < 4; ++k) c[4 * i + k] = on ? p[4 * i + k] : c[4 * i + k];
    }
    return any != 0;
}

}  // namespace

void DrawCopyManager::drawCopyData() {
    beginPass();
    eng::Image* canvas = getInitImage();
    const eng::Image* paint = getDrawImage();
    const eng::Image* mask = getRangeImage();
    if (canvas && paint && !canvas->empty()) {
        const int width = canvas->getWidth(), height = canvas->getHeight();
        uint8_t* c = canvas->getData();
        const uint8_t* p = paint->getData();
        const std::size_t paintLen = paint->getDataLen();
        // Reading and writing one buffer (only possible through the property setters) goes pixel by pixel.
        const bool aliased = mask && (mask->getData() == c || p == c);
        for (const DrawRect& stamp : drawList) {
            forEachSpan(stamp, width, height, [&](int y, int x0, int x1) {
                const std::size_t rowOff = 4 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height - y);
                const std::size_t off = rowOff + 4 * static_cast<std::size_t>(x0);
                if (off + 4 > paintLen) return;
                const int64_t xEnd = x0 + std::min<int64_t>(x1 - x0, (paintLen - off) / 4 - 1);
                if (!mask) {
                    std::memmove(c + off, p + off, 4 * static_cast<std::size_t>(xEnd - x0 + 1));
                    changed = true;
                    markRow(y);
                    return;
                }
                if (aliased) {
                    bool any = false;
                    for (int64_t x = x0; x <= xEnd; ++x) {
                        if (!getIsRange(static_cast<int>(x), y)) continue;
                        std::memmove(c + rowOff + 4 * x, p + rowOff + 4 * x, 4);
                        any = true;
                    }
                    if (any) {
                        changed = true;
                        markRow(y);
                    }
                    return;
                }
                // Columns whose mask pixel is outside the mask's buffer are open; the rest test alpha.
                const MaskRow m = maskRow(mask, y);
                const int64_t lo = std::clamp<int64_t>(m.lo, x0, xEnd + 1);
                const int64_t hi = std::clamp<int64_t>(m.hi, lo - 1, xEnd);
                bool any = false;
                if (lo > x0) {
                    std::memcpy(c + off, p + off, 4 * static_cast<std::size_t>(lo - x0));
                    any = true;
                }
                if (hi >= lo)
                    any |= copyMasked(c + rowOff + 4 * lo, p + rowOff + 4 * lo,
                                      m.data + 4 * (lo + m.base) + 3, static_cast<std::size_t>(hi - lo + 1));
                if (xEnd > hi) {
                    const int64_t from = std::max<int64_t>(hi + 1, x0);
                    std::memcpy(c + rowOff + 4 * from, p + rowOff + 4 * from,
                                4 * static_cast<std::size_t>(xEnd - from + 1));
                    any = true;
                }
                if (any) {
                    changed = true;
                    markRow(y);
                }
            });
        }
    }
    endPass();
}
