/*
 * Blends the paint picture into the canvas in place, for one pixel or for every stamp in drawList.
 * Stamps are applied one after another, so a pixel under two of them is blended twice and
 * overlapping spans must not be merged.
 */
#include "paint/DrawClearManager.h"

#include <algorithm>

DrawClearManager* DrawClearManager::create() { return eng::createAutoreleased<DrawClearManager>(); }

void DrawClearManager::onDrawClearImage(int x, int y) {
    const int64_t offset = paintableOffset(x, y);
    if (offset < 0) return;
    uint8_t* c = getInitImage()->getData() + offset;
    const uint8_t* p = getDrawImage()->getData() + offset;
    // All four channels blend, alpha included: canvas 100 over paint 0 becomes 60, and 36 after a
    // second stamp.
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
        uint8_t* c = canvas->getData();
        const uint8_t* p = paint->getData();
        for (const DrawRect& stamp : drawList) {
            forEachPaintRun(stamp, *canvas, *paint, [&](int y, int x0, int x1, std::size_t off) {
                const std::size_t pixels = static_cast<std::size_t>(x1 - x0 + 1);
                // clearRun promises the compiler separate buffers through __restrict, so a shared
                // buffer needs the other loop.
                if (c == p)
                    clearRunAliased(c + off, 4 * pixels);
                else
                    clearRun(c + off, p + off, 4 * pixels);
                changed = true;
                markSpan(y, x0, x1);
            });
        }
    }
    endPass();
}
