// The reader of numbers from asset files: finite and in range, or refused with a reason.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/AssetNumber.h"

using namespace eng;

// The reason depends on where a number fails: 1e39 is finite as a double but too large for the
// range, while 1e400 overflows even a double and counts as not finite.
TEST(AssetNumberTest, TakesFiniteNumbersInRangeAndSaysWhyItRefusesTheRest) {
    struct Case {
        const char* text;
        bool taken;
        const char* why;  // part of the error when refused
    };
    const Case cases[] = {
        {"12", true, ""},     {"-0.25", true, ""},   {"1e3", true, ""},  {"1000.5", false, "outside -1000..1000"},
        {"1e39", false, "outside"}, {"1e400", false, "not a finite"}, {"inf", false, "not a finite"},
        {"nan", false, "not a finite"}, {"", false, "not a number"}, {"12px", false, "not a number"},
        {"0x10", false, "not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::optional<float> v = parseAssetNumber(std::string_view(c.text), kAnyScale, error);
        EXPECT_EQ(v.has_value(), c.taken);
        if (!c.taken) {
            EXPECT_NE(error.find(c.why), std::string::npos) << error;
        }
    }
    std::string error;
    EXPECT_EQ(readAssetNumber(nlohmann::json(2.5), kAnyUnits, error), 2.5f);
    // Text that holds a number is refused where JSON should give a number; nothing is converted.
    EXPECT_FALSE(readAssetNumber(nlohmann::json("2.5"), kAnyUnits, error));
    // 3e38 still fits a float, so it is the range that refuses it.
    EXPECT_FALSE(readAssetNumber(nlohmann::json(3e38), kAnyUnits, error));

    EXPECT_EQ(parseAssetInteger(std::string_view("255"), 0, 255, error), 255);
    EXPECT_FALSE(parseAssetInteger(std::string_view("256"), 0, 255, error));
    // Twenty digits do not fit 64 bits, so overflow must lead to refusal and not wrap round.
    EXPECT_FALSE(parseAssetInteger(std::string_view("99999999999999999999"), 0, 255, error));
    EXPECT_FALSE(parseAssetInteger(std::string_view("1.5"), 0, 255, error));
    EXPECT_EQ(readAssetInteger(nlohmann::json(-3), -5, 5, error), -3);
    EXPECT_FALSE(readAssetInteger(nlohmann::json(1.0), -5, 5, error));
    // This is the largest unsigned 64-bit value. Read as signed it would be -1 and pass as inside
    // -5..5.
    EXPECT_FALSE(readAssetInteger(nlohmann::json(18446744073709551615ull), -5, 5, error));
    EXPECT_NE(error.find("outside -5..5"), std::string::npos) << error;
}
