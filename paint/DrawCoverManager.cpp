#include "paint/DrawCoverManager.h"

#include <algorithm>

DrawCoverManager* DrawCoverManager::create() { return eng::createAutoreleased<DrawCoverManager>(); }

void DrawCoverManager::onDrawCoverImage(const DrawRect& stamp, int x, int y) {
    if (!getIsRange(x, y)) return;
    const float weight = coverWeight(getRadius(), coverDistance(stamp, x, y));
    eng::Image* canvas = getInitImage();
    const eng::Image* paint = getDrawImage();
    const int64_t offset = pixelOffset(canvas, x, y);
    if (offset < 0 || !paint || offset + 4 > static_cast<int64_t>(paint->getDataLen())) return;
    uint8_t* c = canvas->getData() + offset;
    const uint8_t* p = paint->getData() + offset;
    for (int k = 0; k < 4; ++k) c[k] = coverBlend(c[k], p[k], weight);
    changed = true;
}

namespace {
// Squared distances up to this get their weight from a table.
constexpr int64_t kWeightTableLimit = 65536;
}  // namespace

void DrawCoverManager::drawCoverData() {
    beginPass();
    eng::Image* canvas = getInitImage();
    const eng::Image* paint = getDrawImage();
    const eng::Image* mask = getRangeImage();
    const int radius = getRadius();
    if (canvas && paint && !canvas->empty()) {
        const int64_t r2 = static_cast<int64_t>(radius) * radius;
        const int64_t tableSize = r2 < kWeightTableLimit ? r2 + 1 : 0;
        if (tableSize > 0 && (weightsRadius_ != radius || static_cast<int64_t>(weights_.size()) != tableSize)) {
            // The distance of a squared distance n is the truncated square root, as coverDistance gives.
            weights_.resize(static_cast<std::size_t>(tableSize));
            for (int64_t n = 0; n < tableSize; ++n)
                weights_[n] = coverWeight(radius, static_cast<int64_t>(std::sqrt(static_cast<double>(n))));
            weightsRadius_ = radius;
        }
        const int width = canvas->getWidth(), height = canvas->getHeight();
        uint8_t* c = canvas->getData();
        const uint8_t* p = paint->getData();
        const std::size_t paintLen = paint->getDataLen();
        for (const DrawRect& stamp : drawList) {
            forEachSpan(stamp, width, height, [&](int y, int x0, int x1) {
                const std::size_t off = 4 * (static_cast<std::size_t>(x0) +
                                             static_cast<std::size_t>(width) * static_cast<std::size_t>(height - y));
                if (off + 4 > paintLen) return;
                const int64_t xEnd = x0 + std::min<int64_t>(x1 - x0, (paintLen - off) / 4 - 1);
                const MaskRow m = maskRow(mask, y);
                const int64_t dy = static_cast<int64_t>(y) - stamp.centerY;
                const uint64_t dy2 = static_cast<uint64_t>(dy * dy);
                bool any = false;
                uint8_t* cp = c + off;
                const uint8_t* pp = p + off;
                for (int64_t x = x0; x <= xEnd; ++x, cp += 4, pp += 4) {
                    if (x >= m.lo && x <= m.hi && !m.allows(x)) continue;
                    const int64_t dx = x - stamp.centerX;
                    const uint64_t n = static_cast<uint64_t>(dx * dx) + dy2;
                    const float weight = n < static_cast<uint64_t>(tableSize)
                                             ? weights_[n]
                                             : coverWeight(radius, coverDistance(stamp, x, y));
                    for (int k = 0; k < 4; ++k) cp[k] = coverBlend(cp[k], pp[k], weight);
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
