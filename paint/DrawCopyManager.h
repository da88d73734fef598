// Copy mode: pixels are replaced by the paint picture's, where the mask allows.
#pragma once

#include "paint/DrawCoverManager.h"

class DrawCopyManager : public DrawCoverManager {
public:
    static DrawCopyManager* create();

    // One surface pixel.
    void onDrawCopyImage(int x, int y);
    // Rasterises drawList.
    void drawCopyData();
};
