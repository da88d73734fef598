// The one reader of numbers from asset files (layouts, particle effects, skeletons and atlases).
// A number is taken only when it is finite and inside the range its field allows, so a slip such
// as "scale": 1e39 is reported with the file instead of turning into inf, then NaN, downstream.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace eng {

// The values a field allows, both ends included.
struct NumberRange {
    double lo, hi;
};

// Ranges wide enough for anything an asset means and narrow enough that sums and products of a
// few of them stay finite in float.
inline constexpr NumberRange kAnyUnits{-1e6, 1e6};      // positions, sizes, offsets, speeds
inline constexpr NumberRange kAnyScale{-1e3, 1e3};      // scale factors
inline constexpr NumberRange kAnyDegrees{-1e6, 1e6};    // angles and turns per second
inline constexpr NumberRange kAnySeconds{-1e6, 1e6};    // durations and key times (-1: for ever)
inline constexpr NumberRange kAnyCount{-1e12, 1e12};    // counts and rates, bounded again by their user

// The value as a float when it is finite and inside the range; otherwise nothing, and `error`
// says why ("1e+39 is outside -1000..1000", "is not a finite number").
std::optional<float> checkAssetNumber(double value, NumberRange range, std::string& error);
// A number written as text: the whole text must be one decimal number.
std::optional<float> parseAssetNumber(std::string_view text, NumberRange range, std::string& error);
// A JSON value: it must be a number.
std::optional<float> readAssetNumber(const nlohmann::json& value, NumberRange range, std::string& error);

// A whole number inside lo..hi, written as text or as a JSON integer.
std::optional<int> parseAssetInteger(std::string_view text, int lo, int hi, std::string& error);
std::optional<int> readAssetInteger(const nlohmann::json& value, int lo, int hi, std::string& error);

}  // namespace eng
