// Clear mode: every pixel of a stamp moves 40 % of the way toward the paint picture (no mask).
#pragma once

#include <cstdint>

#include "paint/DrawManager.h"

class DrawClearManager : public DrawManager {
public:
    static DrawClearManager* create();

    // One surface pixel.
    void onDrawClearImage(int x, int y);
    // Rasterises drawList.
    void drawClearData();

    // The blended byte, in single precision and truncated.
    static uint8_t clearBlend(uint8_t canvas, uint8_t paint) {
        return static_cast<uint8_t>(static_cast<float>(canvas) * 0.6f + static_cast<float>(paint) * 0.4f);
    }
};
