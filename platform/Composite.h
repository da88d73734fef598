// Unscaled pictures drawn OVER a8r8g8b8 pixels, bit for bit as pixman draws them: the opacity
// multiplied in first, then d = s + d x (255 - alpha(s)) / 255, each product rounded as pixman
// rounds it and the sum saturated. pixman has only plain C for this in the browser build and
// costs a region set-up a call; these rows are SSE2 (wasm SIMD there) with a plain loop beside.
#pragma once

#include <cstdint>

namespace eng {

// n pixels of src OVER dst at the opacity; opaque takes src's alpha as 255 whatever it holds (an
// x8r8g8b8 picture). simd false takes the plain loop (the reference for the SSE2 one).
void overRow(const uint32_t* src, uint32_t* dst, int n, uint8_t opacity, bool opaque, bool simd = true);

// n pixels filled with a premultiplied colour: OVER them (as pixman draws a solid colour) or in
// their place.
void fillRow(uint32_t color, uint32_t* dst, int n, bool over, bool simd = true);

// n premultiplied a8r8g8b8 pixels over opaque black as the bytes R, G, B, 255 a pixel (a canvas's
// ImageData): their colours are the straight ones, and only the byte order changes.
void toRgbaRow(const uint32_t* src, uint8_t* dst, int n, bool simd = true);

}  // namespace eng
