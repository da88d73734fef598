// The shared uniform random generator. Seeded once per run (the runners take --seed).
#pragma once

#include <cstdint>

namespace eng {

void seedRandom(uint32_t seed);
// A uniform whole number in [min, max], both bounds included; min when max < min.
int random(int min, int max);
// The same draw under the name the rooms use for it.
inline int rand(int min, int max) { return random(min, max); }
// A uniform float in [0, 1).
float random01();

}  // namespace eng
