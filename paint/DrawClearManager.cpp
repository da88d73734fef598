#include "paint/DrawClearManager.h"

#include <algorithm>

DrawClearManager* DrawClearManager::create() { return eng::createAutoreleased<DrawClearManager>(); }

void DrawClearManager::onDrawClearImage(int x, int y) {
    eng::Image* canvas = getInitImage();
    const eng::Image* paint = getDrawImage();
    const int64_t offset = pixelOffset(canvas, x, y);
    // A paint picture smaller than the canvas has nothing to give where it ends.
    if (offset < 0 || !paint || offset + 4 > static_cast<int64_t>(paint->getDataLen())) return;
    uint8_t* c = canvas->getData() + offset;
    const uint8_t* p = paint->getData() + offset;
    for (int k = 0; k < 4; ++k) c[k] = clearBlend(c[k], p[k]);
    changed = true;
}

namespace {

void clearRun(uint8_t* __restrict c, const uint8_t* __restrict p, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) c[i] = DrawClearManager::clearBlend(c[i], p[i]);
}

void clearRunAliased(uint8_t* c, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) c[i] = DrawClearManager::clearBlend(c[i], c[i]);
}

}  // namespace

void DrawClearManager::drawClearData() {
    beginPass();
    eng::Image* canvas = getInitImage();
    const eng::Image* paint = getDrawImage();
    if (canvas && paint && !canvas->empty()) {
        const int width = canvas->getWidth(), height = canvas->getHeight();
        uint8_t* c = canvas->getData();
        const uint8_t* p = paint->getData();
        const std::size_t paintLen = paint->getDataLen();
        for (const DrawRect& stamp : drawList) {
            forEachSpan(stamp, width, height, [&](int y, int x0, int x1) {
                const std::size_t off = 4 * (static_cast<std::size_t>(x0) +
                                             static_cast<std::size_t>(width) * static_cast<std::size_t>(height - y));
                if (off + 4 > paintLen) return;
                const std::size_t pixels = std::min<std::size_t>(x1 - x0 + 1, (paintLen - off) / 4);
                if (c == p)
                    clearRunAliased(c + off, 4 * pixels);
                else
                    clearRun(c + off, p + off, 4 * pixels);
                changed = true;
                markRow(y);
            });
        }
    }
    endPass();
}
