#include "platform/Random.h"

#include <random>

namespace eng {

namespace {
std::mt19937& generator() {
    static std::mt19937 g(20261223u);
    return g;
}
}  // namespace

void seedRandom(uint32_t seed) { generator().seed(seed); }

int random(int min, int max) {
    if (max <= min) return min;
    // Rejection sampling keeps the result uniform and the same on every standard library.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t v;
    do {
        v = generator()();
    } while (v >= limit);
    return static_cast<int>(min + static_cast<int64_t>(v % span));
}

float random01() { return static_cast<float>(generator()() >> 8) * (1.0f / 16777216.0f); }

}  // namespace eng
