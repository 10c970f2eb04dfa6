#pragma once
// Rounding as the game displays it: single precision, halves to the even neighbour.
#include <cmath>
#include <limits>

namespace GameComponents {

// Values beyond the int range (or NaN) have no integer to show; they saturate instead of
// overflowing the conversion.
inline int RoundHalfEven(float value) {
    float rounded = std::nearbyint(value);
    if (std::isnan(rounded))
        return 0;
    if (rounded >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (rounded < -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

}  // namespace GameComponents
