/*
 * Reads and writes floating-point text through three functions that forward to one of two
 * namespaces, picked at compile time. On the C library route, reading first scans the text by hand
 * to find where the number ends, then hands just that slice to strtof or strtod. Writing tries
 * growing precisions until the text reads back as the same float, then builds both notations and
 * keeps the shorter. No state is kept between calls.
 */
#include "platform/NumberText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace eng {

namespace c_library {

namespace {

// word must be in lower case, since just the text is folded. Text that runs out before the word
// does is a mismatch, so \*last is not read: "in" does not match "inf".
bool startsWithWord(const char* p, const char* last, const char* word) {
    for (; *word; ++p, ++word) {
        if (p == last || std::tolower(static_cast<unsigned char>(*p)) != *word) return false;
    }
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The C library reads the text that std::from_chars would take; the game never changes the C
// locale, so the point is '.'.
template <typename T>
std::from_chars_result fromChars(const char* first, const char* last, T& value) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    if (startsWithWord(p, last, "inf")) {
        // Both words begin with "inf", so the longer one is tested to get the length: "infinity"
        // takes 8 characters, "infinit" takes 3 and leaves "init" unread.
        p += startsWithWord(p, last, "infinity") ? 8 : 3;
        value = negative ? -INFINITY : INFINITY;
        return {p, std::errc()};
    }
    if (startsWithWord(p, last, "nan")) {
        p += 3;
        // nan(n-char-sequence), taken only when the parenthesis closes.
        if (p != last && *p == '(') {
            // q looks ahead and p follows only on a ')': "nan(1)" is taken whole, "nan(1" stops
            // after "nan".
            const char* q = p + 1;
            while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        value = negative ? -NAN : NAN;
        return {p, std::errc()};
    }
    // digits is set by a digit on either side of the point, so "5." and ".5" pass and "." fails.
    // nonZero later tells a written zero from an underflow.
    bool digits = false, nonZero = false;
    for (; p != last && isDigit(*p); ++p) digits = true, nonZero |= *p != '0';
    if (p != last && *p == '.') {
        ++p;
        for (; p != last && isDigit(*p); ++p) digits = true, nonZero |= *p != '0';
    }
    if (!digits) return {first, std::errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
        // The exponent counts only if it has a digit; otherwise p stays before the 'e', so "2e+"
        // reads as 2 with "e+" left over.
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && isDigit(*q)) {
            while (q != last && isDigit(*q)) ++q;
            p = q;
        }
    }
    // strtof and strtod need a terminated string and accept more than this grammar does: of "0x10"
    // the scan keeps only "0".
    const std::string text(first, p);
    T v;
    if constexpr (sizeof(T) == sizeof(float)) {
        v = std::strtof(text.c_str(), nullptr);
    } else {
        v = std::strtod(text.c_str(), nullptr);
    }
    // "1e-999" comes back as 0 although it has a nonzero digit, so it is out of range; "0e5" is a
    // plain zero. p still points past the number.
    if (std::isinf(v) || (v == 0 && nonZero)) return {p, std::errc::result_out_of_range};
    value = v;
    return {p, std::errc()};
}

// Writes all of the text or nothing, and adds no terminator: the caller must use the returned
// pointer as the end.
std::to_chars_result put(char* first, char* last, const std::string& text) {
    if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

}  // namespace

std::from_chars_result from_chars(const char* first, const char* last, double& value) {
    return fromChars(first, last, value);
}

std::from_chars_result from_chars(const char* first, const char* last, float& value) {
    return fromChars(first, last, value);
}

std::to_chars_result to_chars(char* first, char* last, float value) {
    if (std::isnan(value)) return put(first, last, std::signbit(value) ? "-nan" : "nan");
    if (std::isinf(value)) return put(first, last, value < 0 ? "-inf" : "inf");
    // signbit rather than a comparison, because -0.0 < 0 is false and the sign of "-0" would be
    // lost.
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0) return put(first, last, sign + "0");
    // The fewest significant digits that read back as the same float: printf rounds correctly,
    // so the first precision that round-trips gives the nearest of the shortest texts.
    char buffer[64];
    for (int precision = 0;; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, static_cast<double>(std::fabs(value)));
        // Nine significant digits (precision 8) are enough for any float, so the bound on
        // precision only guarantees that the loop ends.
        if (std::strtof(buffer, nullptr) == std::fabs(value) || precision >= 9) break;
    }
    // buffer is "D[.DDD]e[+-]XX": its digits and exponent.
    std::string digits;
    const char* p = buffer;
    for (; *p != 'e'; ++p) {
        if (*p != '.') digits += *p;
    }
    const int exponent = std::atoi(p + 1);
    const int count = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (count > 1) scientific += "." + digits.substr(1);
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += exponentText;

    std::string plain;
    // For 134217728 the shortest digits are 13421773 with exponent 8; padding them would give
    // 134217730, while "%.0f" gives the exact value.
    if (exponent >= count - 1) {
        // A whole number: written exactly, as std does, rather than its shortest digits padded.
        std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(std::fabs(value)));
        plain = buffer;
    } else if (exponent >= 0) {
        // The point goes after exponent + 1 digits: "12345" with exponent 3 becomes "1234.5".
        plain = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    } else {
        plain = "0." + std::string(-exponent - 1, '0') + digits;
    }
    // 0.001 ties with "1e-03" at five characters and stays plain; 100000 is longer than "1e+05"
    // and is written with the exponent.
    return put(first, last, sign + (plain.size() <= scientific.size() ? plain : scientific));
}

}  // namespace c_library

// libstdc++ and MSVC's library announce floating-point charconv with __cpp_lib_to_chars; libc++
// 14 (emscripten's) has only the whole-number part.
#if defined(__cpp_lib_to_chars)
namespace chosen = std;
#else
namespace chosen = c_library;
#endif

// Both candidates for chosen offer the same signatures and result types, so these wrappers compile
// unchanged with either.
std::from_chars_result numberFromChars(const char* first, const char* last, double& value) {
    return chosen::from_chars(first, last, value);
}
std::from_chars_result numberFromChars(const char* first, const char* last, float& value) {
    return chosen::from_chars(first, last, value);
}
std::to_chars_result numberToChars(char* first, char* last, float value) {
    return chosen::to_chars(first, last, value);
}

}  // namespace eng
