/*
 * Reads members from parsed JSON without throwing on a wrong kind: each reader checks the kind
 * first and falls back to empty text or 0. Int hands its value to RoundToInt32.
 */
#include "leaderboard/json_read.h"

#include <cmath>
#include <limits>

namespace Packs::json_read {

bool Parse(const std::string& text, Json& out, std::string& error) {
    try {
        out = Json::parse(text);
        return true;
    } catch (const Json::exception& e) {
        error = e.what();
        return false;
    }
}

std::string Text(const Json& object, const char* key) {
    if (!object.is_object())
        return {};
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return {};
    return it->get<std::string>();
}

std::int32_t RoundToInt32(double value) {
    if (std::isnan(value))
        return 0;
    const double rounded = std::nearbyint(value);
    // The range is tested before the cast, since casting a double outside int32 is undefined
    // behaviour.
    if (rounded >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (rounded <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

std::int32_t Int(const Json& object, const char* key) {
    if (!object.is_object())
        return 0;
    auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return 0;
    // The game's reader goes through single precision: large scores lose their last digits.
    const float asFloat = it->get<float>();
    // A float holds whole numbers exactly only up to 16777216, so a stored 16777217 comes back as
    // 16777216.
    return RoundToInt32(static_cast<double>(asFloat));
}

}  // namespace Packs::json_read
