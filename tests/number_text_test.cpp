// Numbers to and from text: the C-library versions used where std has no floating-point charconv
// (the browser build) must give std's results, to the bit, the end pointer and the error.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <bit>
#include <random>
#include <string>

#include "platform/NumberText.h"

using namespace eng;

namespace {

template <typename T>
void expectSameReading(const std::string& text) {
    SCOPED_TRACE(text);
    T mine = 42, theirs = 42;
    const char* end = text.data() + text.size();
    const auto a = c_library::from_chars(text.data(), end, mine);
    const auto b = std::from_chars(text.data(), end, theirs);
    EXPECT_EQ(a.ec, b.ec);
    EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data());
    if (std::isnan(theirs)) {
        EXPECT_TRUE(std::isnan(mine));
        EXPECT_EQ(std::signbit(mine), std::signbit(theirs));
    } else {
        EXPECT_EQ(std::memcmp(&mine, &theirs, sizeof(T)), 0) << mine << " against " << theirs;
    }
}

void expectSameText(float v) {
    char mine[64], theirs[64];
    const auto a = c_library::to_chars(mine, mine + sizeof mine, v);
    const auto b = std::to_chars(theirs, theirs + sizeof theirs, v);
    ASSERT_EQ(a.ec, b.ec);
    EXPECT_EQ(std::string(mine, a.ptr), std::string(theirs, b.ptr)) << "bits " << std::hex
        << std::bit_cast<uint32_t>(v);
}

}  // namespace

TEST(NumberTextTest, ReadsAsStdDoesOnEdgeCases) {
    const char* texts[] = {
        "0", "-0", "12", "-0.25", "1.", ".5", "00012", "1e3", "1E-3", "1e", "1e+", "1e-x", "12px",
        "1e400", "-1e400", "1e-400", "4e-320", "1e-46", "1e-40", "1e39", "3.4028235e38", "3.4028236e38",
        "inf", "-INF", "infinity", "infinit", "nan", "-nan", "nan(abc)", "nan(", "nan(a b)",
        "+1", " 1", "", "-", ".", "-.e5", "0x10", "1.5.5", "0.1000000000000000055511151231257827",
        "2.2250738585072011e-308", "1.17549435e-38", "7.0064923216240854e-46",
        "123456789012345678901234567890", "0.00000000000000000000000000000000000000001",
    };
    for (const char* t : texts) {
        expectSameReading<double>(t);
        expectSameReading<float>(t);
    }
}

TEST(NumberTextTest, ReadsAndWritesAsStdDoesOnManyNumbers) {
    std::mt19937 random(7);
    char buffer[64];
    for (int i = 0; i < 20000; ++i) {
        // Any float, NaNs and infinities included, its text, and texts of it at other precisions
        // (many land near the middle between two floats).
        const float v = std::bit_cast<float>(static_cast<uint32_t>(random()));
        expectSameText(v);
        std::snprintf(buffer, sizeof buffer, "%.*g", static_cast<int>(random() % 20) + 1, static_cast<double>(v));
        expectSameReading<float>(buffer);
        expectSameReading<double>(buffer);
        const double d = std::bit_cast<double>((uint64_t{random()} << 32) | random());
        std::snprintf(buffer, sizeof buffer, "%.*e", static_cast<int>(random() % 19), d);
        expectSameReading<double>(buffer);
    }
    // Numbers as scripts and layouts write them.
    for (float v : {0.f, 1.f, -2.5f, 0.1f, 100.f, 1e-5f, 1e10f, 123456789.f, 1234567.f, 3.4e38f, 1e-45f, 384.5f})
        expectSameText(v);
}
