#include "platform/number_style.h"

namespace platform {

std::string FormatWithStyle(std::int64_t value, const NumberStyle& style) {
    // The magnitude in unsigned arithmetic, where the most negative value has one too.
    const bool negative = value < 0;
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char decimal[20];
    int count = 0;
    do {
        decimal[count++] = static_cast<char>(magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);

    // A group ends after the digit with `primary` digits to its right, then after every
    // `secondary` more.
    const int secondary = style.secondary > 0 ? style.secondary : style.primary;
    std::string out(negative ? style.negativePrefix : style.positivePrefix);
    for (int right = count - 1; right >= 0; --right) {  // digits to the right of this one
        out += style.digits[static_cast<std::size_t>(decimal[right])];
        if (style.primary > 0 && right >= style.primary && (right - style.primary) % secondary == 0)
            out += style.group;
    }
    out += negative ? style.negativeSuffix : style.positiveSuffix;
    return out;
}

}  // namespace platform
