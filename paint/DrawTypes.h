// Value types of the paint surface: the pixel mode, one brush footprint and one picture-cache entry.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Image.h"
#include "platform/Ref.h"

// How a stamp changes the canvas pixels it covers.
enum DRAWTYPE : int32_t {
    COPY = 0,   // replaced by the paint pixel where the mask allows
    COVER = 1,  // blended toward the paint pixel, 20 % at the stamp centre falling to 0 at the radius
    CLEAR = 2,  // blended 40 % toward the paint pixel, mask ignored
};

// One brush footprint waiting to be rasterised. Bounds are inclusive; rows count upwards from the
// bottom of the canvas.
struct DrawRect {
    int32_t left = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t top = 0;
    int32_t centerX = 0;
    int32_t centerY = 0;
    bool isCircle = false;  // only pixels strictly inside the brush circle are touched

    bool operator==(const DrawRect&) const = default;
};

// A cached picture and the file name it was decoded from.
struct DrawImageIcon {
    std::string name;
    eng::RefPtr<eng::Image> image;
};
