#include "paint/DrawCoverManager.h"

#include <algorithm>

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

// Squared distances up to this get their weight from a table.
constexpr int64_t kWeightTableLimit = 65536;

// coverBlend for finite weights, byte by byte.
void blendRow(uint8_t* __restrict c, const uint8_t* __restrict p, const float* __restrict w, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) {
        float v = static_cast<float>(c[i]) * (1.0f - w[i]) + static_cast<float>(p[i]) * w[i];
        v = v < 0.f ? 0.f : v;
        v = v > 255.f ? 255.f : v;
        c[i] = static_cast<uint8_t>(static_cast<int>(v));
    }
}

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
        // Every weight of a non-zero radius is a finite number, and so is every blend; a paint
        // picture that is the canvas itself (only possible through the setters) goes byte by byte.
        const bool fast = radius != 0 && paint->getData() != canvas->getData();
        uint8_t* c = canvas->getData();
        const uint8_t* p = paint->getData();
        const float* weightTable = weights_.data();
        // Room for the weights of the longest row.
        if (rowWeights_.size() < 4 * static_cast<std::size_t>(canvas->getWidth()))
            rowWeights_.resize(4 * static_cast<std::size_t>(canvas->getWidth()));
        float* const rowWeights = rowWeights_.data();
        for (const DrawRect& stamp : drawList) {
            forEachPaintRun(stamp, *canvas, *paint, [&](int y, int x0, int x1, std::size_t off) {
                const int64_t xEnd = x1;
                const MaskRow m = maskRow(mask, y);
                const int64_t dy = static_cast<int64_t>(y) - stamp.centerY;
                const uint64_t dy2 = static_cast<uint64_t>(dy * dy);
                // Weights per byte first (0 where the mask is closed: the byte then stays), then
                // the blend over the row's bytes in one loop the compiler can vectorise.
                const std::size_t pixels = static_cast<std::size_t>(xEnd - x0 + 1);
                float* w = rowWeights;
                bool any = false;
                for (int64_t x = x0; x <= xEnd; ++x, w += 4) {
                    float weight = 0.f;
                    if (!(x >= m.lo && x <= m.hi && !m.allows(x))) {
                        const int64_t dx = x - stamp.centerX;
                        const uint64_t n = static_cast<uint64_t>(dx * dx) + dy2;
                        weight = n < static_cast<uint64_t>(tableSize) ? weightTable[n]
                                                                      : coverWeight(radius, coverDistance(stamp, x, y));
                        any = true;
                    }
                    w[0] = w[1] = w[2] = w[3] = weight;
                }
                if (!any) return;
                uint8_t* cp = c + off;
                const uint8_t* pp = p + off;
                w = rowWeights;
                if (fast)
                    blendRow(cp, pp, w, 4 * pixels);
                else
                    for (std::size_t i = 0; i < 4 * pixels; ++i) cp[i] = coverBlend(cp[i], pp[i], w[i]);
                changed = true;
                markSpan(y, x0, static_cast<int>(xEnd));
            });
        }
    }
    endPass();
}
