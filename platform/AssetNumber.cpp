/*
 * Turns text or JSON values into range-checked numbers, giving nothing and a reason in `error` on
 * refusal. Both float readers first settle the form of the input, then pass a double to one shared
 * check, which narrows it last. The integer readers work in long long and narrow to int only after
 * their own range check.
 */
#include "platform/AssetNumber.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/NumberText.h"

namespace eng {

namespace {

std::string shown(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

std::string rangeText(double lo, double hi) { return shown(lo) + ".." + shown(hi); }

}  // namespace

std::optional<float> checkAssetNumber(double value, NumberRange range, std::string& error) {
    // Must come before the range test: NaN compares false with both bounds and would pass it.
    if (!std::isfinite(value)) {
        error = "is not a finite number";
        return std::nullopt;
    }
    if (value < range.lo || value > range.hi) {
        error = shown(value) + " is outside " + rangeText(range.lo, range.hi);
        return std::nullopt;
    }
    return static_cast<float>(value);
}

std::optional<float> parseAssetNumber(std::string_view text, NumberRange range, std::string& error) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = numberFromChars(text.data(), end, value);
    // The parse must reach the end, so "12px" is refused; an out-of-range result is let through to
    // get its own message below.
    if (text.empty() || p != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        error = "\"" + std::string(text) + "\" is not a number";
        return std::nullopt;
    }
    if (ec == std::errc::result_out_of_range) {
        error = "\"" + std::string(text) + "\" is not a finite number";
        return std::nullopt;
    }
    return checkAssetNumber(value, range, error);
}

std::optional<float> readAssetNumber(const nlohmann::json& value, NumberRange range, std::string& error) {
    if (!value.is_number()) {
        error = "is not a number";
        return std::nullopt;
    }
    return checkAssetNumber(value.get<double>(), range, error);
}

std::optional<int> parseAssetInteger(std::string_view text, int lo, int hi, std::string& error) {
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    // from_chars skips no spaces and takes no plus sign, so " 5" and "+5" fail, and "5.0" stops at
    // the point.
    if (text.empty() || p != end || ec != std::errc()) {
        error = "\"" + std::string(text) + "\" is not a whole number";
        return std::nullopt;
    }
    if (value < lo || value > hi) {
        error = std::string(text) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi);
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<int> readAssetInteger(const nlohmann::json& value, int lo, int hi, std::string& error) {
    // Goes by the JSON type, not the value: 5 is accepted, 5.0 is not.
    if (!value.is_number_integer()) {
        error = "is not a whole number";
        return std::nullopt;
    }
    const std::string range = " is outside " + std::to_string(lo) + ".." + std::to_string(hi);
    // JSON integers above the long long range are unsigned ones.
    if (value.is_number_unsigned() && value.get<unsigned long long>() > 0x7fffffffffffffffull) {
        error = std::to_string(value.get<unsigned long long>()) + range;
        return std::nullopt;
    }
    // Needs the unsigned check above: 18446744073709551615 would become -1 here and pass a range
    // such as -1..10.
    const long long v = value.get<long long>();
    if (v < lo || v > hi) {
        error = std::to_string(v) + range;
        return std::nullopt;
    }
    return static_cast<int>(v);
}

}  // namespace eng
