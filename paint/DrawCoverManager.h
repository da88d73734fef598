// Cover mode: pixels blend toward the paint picture with a weight of 0.2 at the stamp centre that
// falls to 0 at the brush radius, where the mask allows.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "paint/DrawClearManager.h"

class DrawCoverManager : public DrawClearManager {
public:
    static DrawCoverManager* create();

    // One surface pixel of the given stamp.
    void onDrawCoverImage(const DrawRect& stamp, int x, int y);
    // Rasterises drawList.
    void drawCoverData();

    // Whole-pixel distance of (x, y) from the stamp centre.
    static int64_t coverDistance(const DrawRect& stamp, int64_t x, int64_t y) {
        if (x == stamp.centerX) return std::abs(stamp.centerY - y);
        if (y == stamp.centerY) return std::abs(stamp.centerX - x);
        const double dx = static_cast<double>(x - stamp.centerX), dy = static_cast<double>(y - stamp.centerY);
        return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
    }
    static float coverWeight(int radius, int64_t distance) {
        return 0.2f * static_cast<float>(radius - distance) / static_cast<float>(radius);
    }
    // The blended byte, in single precision and truncated. Outside the brush (only rectangular
    // stamps reach there) the weight turns negative: the result is held to 0..255, and a weight that
    // is not a number (radius 0) leaves the byte as it is.
    static uint8_t coverBlend(uint8_t canvas, uint8_t paint, float weight) {
        const float v = static_cast<float>(canvas) * (1.0f - weight) + static_cast<float>(paint) * weight;
        if (v != v) return canvas;
        return clampToByte(v);
    }
    // Truncates a finite value into 0..255.
    static uint8_t clampToByte(float v) {
        v = v < 0.f ? 0.f : v;
        v = v > 255.f ? 255.f : v;
        return static_cast<uint8_t>(static_cast<int>(v));
    }

private:
    // Weights of every (dx, dy) with |dx|, |dy| <= |radius| and 1 - weight beside them, row by row
    // (dy = -|radius| first), for the radius they were made for.
    std::vector<float> discWeights_, discOneMinus_;
    int discRadius_ = 0;
    // Makes those tables for the current radius; false for a radius of 0 or one too large to tabulate.
    bool prepareDisc();
    // The weights of the row being blended, where the tables do not serve.
    std::vector<float> rowWeights_, rowOneMinus_;
};
