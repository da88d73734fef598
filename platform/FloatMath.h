// Sine, cosine and power for the game's own arithmetic (node turns, eases, particles), computed
// the same to the bit on every platform. The C libraries' sinf, cosf and powf differ in their last
// bits from one library to another (glibc and the browser build's musl), which moved particles
// and turned sprites by a pixel here and there; these use only additions, multiplications and
// divisions in double, which every IEEE platform rounds alike, and are accurate to within one
// unit in the last place of the float result.
#pragma once

namespace eng::fmath {

float sin(float radians);
float cos(float radians);
// base to the power exponent for base >= 0 (the eases' curves); a negative base is left to the
// C library.
float pow(float base, float exponent);

}  // namespace eng::fmath
