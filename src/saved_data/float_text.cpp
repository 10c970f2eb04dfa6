#include "saved_data/float_text.h"

#include <charconv>
#include <cmath>

namespace Packs {

std::string ShortestText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

double ShortestDouble(float value) {
    if (!std::isfinite(value)) {
        return value;
    }
    const std::string text = ShortestText(value);
    double number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

float FloatFromJson(double number) {
    const auto nearest = static_cast<float>(number);
    if (!std::isfinite(nearest)) {
        return nearest;
    }
    for (const float candidate :
         {nearest, std::nextafter(nearest, -INFINITY), std::nextafter(nearest, INFINITY)}) {
        if (std::isfinite(candidate) && ShortestDouble(candidate) == number) {
            return candidate;
        }
    }
    return nearest;
}

}  // namespace Packs
