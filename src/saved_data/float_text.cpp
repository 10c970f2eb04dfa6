/*
 * Carries a float through a double by way of its shortest decimal text, so 0.1f becomes the double
 * 0.1 and not 0.10000000149. FloatFromJson reverses this by checking candidates against
 * ShortestDouble.
 */
#include "saved_data/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Packs {

#if defined(__cpp_lib_to_chars)
std::string ShortestText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

static double ParseDouble(const std::string& text) {
    double number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}
#else
// A standard library without floating-point to_chars (the browser build's): the fewest
// significant digits that read back as the same float, which is what to_chars gives.
std::string ShortestText(float value) {
    char buffer[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        // Nine significant digits identify any finite float, so the loop ends on a match. NaN
        // never equals itself, hence the separate test for non-finite values.
        if (std::strtof(buffer, nullptr) == value || !std::isfinite(value))
            break;
    }
    return buffer;
}

static double ParseDouble(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}
#endif

double ShortestDouble(float value) {
    if (!std::isfinite(value)) {
        return value;
    }
    return ParseDouble(ShortestText(value));
}

float FloatFromJson(double number) {
    const auto nearest = static_cast<float>(number);
    if (!std::isfinite(nearest)) {
        return nearest;
    }
    // The plain cast is tried first, then the float on either side; the one whose shortest text
    // gives this very double wins. A number that matches none keeps the cast's result.
    for (const float candidate :
         {nearest, std::nextafter(nearest, -INFINITY), std::nextafter(nearest, INFINITY)}) {
        if (std::isfinite(candidate) && ShortestDouble(candidate) == number) {
            return candidate;
        }
    }
    return nearest;
}

}  // namespace Packs
