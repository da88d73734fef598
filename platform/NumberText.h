// Floating-point numbers to and from text, the same on every platform. std::from_chars and
// std::to_chars do this where the C++ library has them for floats; where it does not (the
// browser build's library predates them) the same results come from the C library's correctly
// rounded strtod, strtof and printf, with the grammar and choice of notation of std::from_chars
// and std::to_chars kept here.
#pragma once

#include <charconv>

namespace eng {

// As std::from_chars(first, last, value) with chars_format::general: an optional '-', then
// decimal digits with an optional point and exponent, or inf, infinity, nan, nan(...), case
// ignored. A value beyond the type's range, or one that underflows to zero, is
// result_out_of_range and leaves value alone.
std::from_chars_result numberFromChars(const char* first, const char* last, double& value);
std::from_chars_result numberFromChars(const char* first, const char* last, float& value);

// As std::to_chars(first, last, value): the shortest text that reads back as the same float,
// plain or with an exponent, whichever is shorter (plain on a tie).
std::to_chars_result numberToChars(char* first, char* last, float value);

// The versions built on the C library, used where std has no floating-point charconv, under std's
// names; they are built everywhere so that the tests hold them to std's results.
namespace c_library {
std::from_chars_result from_chars(const char* first, const char* last, double& value);
std::from_chars_result from_chars(const char* first, const char* last, float& value);
std::to_chars_result to_chars(char* first, char* last, float value);
}  // namespace c_library

}  // namespace eng
