// The game's own sine, cosine and power: within a unit in the last place of the exact result,
// and exact where the game counts on it (no turn, a rate of 1, the ends of an ease).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

#include "platform/FloatMath.h"

using namespace eng;

namespace {

// Distance in floats between a and the double-precision value of the same function.
double ulpsFrom(float a, double exact) {
    const float nearest = static_cast<float>(exact);
    if (a == nearest) return 0;
    const float step = std::nextafter(nearest, a > nearest ? INFINITY : -INFINITY) - nearest;
    return std::fabs((a - exact) / step);
}

}  // namespace

TEST(FloatMathTest, SineAndCosineWithinAUnitOverEveryTurnAngle) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> angle(-1e4f, 1e4f);
    for (int i = 0; i < 200000; ++i) {
        const float x = i < 100000 ? angle(random) : (i - 150000) * 1e-3f;  // wide, and near 0
        SCOPED_TRACE(x);
        ASSERT_LE(ulpsFrom(fmath::sin(x), std::sin(static_cast<double>(x))), 1.0);
        ASSERT_LE(ulpsFrom(fmath::cos(x), std::cos(static_cast<double>(x))), 1.0);
        ASSERT_EQ(fmath::sin(-x), -fmath::sin(x));
        ASSERT_EQ(fmath::cos(-x), fmath::cos(x));
    }
    EXPECT_EQ(fmath::sin(0.f), 0.f);
    EXPECT_EQ(fmath::cos(0.f), 1.f);
    EXPECT_EQ(fmath::sin(std::numbers::pi_v<float> / 2), 1.f);
    EXPECT_TRUE(std::isnan(fmath::sin(INFINITY)));
    EXPECT_TRUE(std::isnan(fmath::cos(NAN)));
}

TEST(FloatMathTest, PowerWithinAUnitAndExactAtTheEnds) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> base(0.f, 4.f), exponent(-12.f, 12.f);
    for (int i = 0; i < 200000; ++i) {
        const float b = base(random), e = exponent(random);
        SCOPED_TRACE(testing::Message() << b << " ^ " << e);
        const double exact = std::pow(static_cast<double>(b), static_cast<double>(e));
        if (exact > 3e38 || exact < 1e-37) continue;  // beyond float or among the subnormals
        ASSERT_LE(ulpsFrom(fmath::pow(b, e), exact), 1.0);
        ASSERT_EQ(fmath::pow(b, 1.f), b);
    }
    EXPECT_EQ(fmath::pow(0.f, 2.f), 0.f);
    EXPECT_EQ(fmath::pow(1.f, 7.f), 1.f);
    EXPECT_EQ(fmath::pow(0.5f, 0.f), 1.f);
    EXPECT_EQ(fmath::pow(2.f, 10.f), 1024.f);
    EXPECT_EQ(fmath::pow(2.f, -10.f), 1.f / 1024.f);
    EXPECT_EQ(fmath::pow(0.f, -1.f), INFINITY);
    EXPECT_EQ(fmath::pow(-2.f, 3.f), -8.f);
}
