#pragma once
// How one locale writes a whole number with its thousands grouped: the shape the locale data
// gives every locale the game knows, kept as a table so that writing a score needs no library.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct NumberStyle {
    std::array<std::string_view, 10> digits;  // UTF-8, "0" to "9" in the locale's own digits
    std::string_view group;                   // between groups: ",", "." or "\u202f"
    std::string_view positivePrefix;
    std::string_view positiveSuffix;
    std::string_view negativePrefix;  // the minus sign with any direction marks: "-", "\u200e-"
    std::string_view negativeSuffix;
    int primary = 3;    // digits in the rightmost group; 0 writes no groups at all
    int secondary = 3;  // digits in each group left of it (2 in India's "12,34,567")
};

// `value` in `style`: every digit of it, grouped, no decimals.
std::string FormatWithStyle(std::int64_t value, const NumberStyle& style);

}  // namespace platform
