// Copy mode: pixels are replaced by the paint picture's, where the mask allows.
#pragma once

#include <vector>

#include "paint/DrawCoverManager.h"

class DrawCopyManager : public DrawCoverManager {
public:
    static DrawCopyManager* create();

    // One surface pixel.
    void onDrawCopyImage(int x, int y);
    // Rasterises drawList.
    void drawCopyData();

private:
    // Copies columns x0..x1 of surface row y (inside the canvas) where the mask allows.
    void copyRow(eng::Image* canvas, const eng::Image* paint, const eng::Image* mask, int y, int x0, int x1);

    // The span of each surface row waiting to be copied in the current pass; empty while x0 > x1.
    struct RowSpan {
        int x0 = 1, x1 = 0;
    };
    std::vector<RowSpan> rowSpans_;
};
