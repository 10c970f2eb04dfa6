/*
 * Converts JSON values to 32-bit integers without throwing on bad content. The single-value and
 * array reads share one test, AsInt, which accepts a number only when it is stored as an integer
 * and fits the range.
 */
#include "board/json_read.h"

#include <limits>

namespace GameComponents::json_read {

namespace {
bool AsInt(const nlohmann::json& v, std::int32_t& out) {
    if (v.is_number_integer()) {
        // Non-negative literals are parsed as unsigned and must be compared that way:
        // 18446744073709551615 taken as a signed 64-bit value would become -1 and pass the range
        // test below.
        if (v.is_number_unsigned()) {
            auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                return false;
            out = static_cast<std::int32_t>(u);
            return true;
        }
        auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<std::int32_t>::min() ||
            i > std::numeric_limits<std::int32_t>::max())
            return false;
        out = static_cast<std::int32_t>(i);
        return true;
    }
    return false;
}
}  // namespace

nlohmann::json Parse(const std::string& text) {
    return nlohmann::json::parse(text, nullptr, false);
}

IntStatus ReadInt(const nlohmann::json& object, const char* key, std::int32_t& out) {
    out = 0;
    // Indexing a const object with an absent key is undefined, so `contains` has to come first.
    if (!object.is_object() || !object.contains(key))
        return IntStatus::Missing;
    std::int32_t v = 0;
    if (!AsInt(object[key], v))
        return IntStatus::NotInteger;
    out = v;
    return IntStatus::Ok;
}

bool ReadIntArray(const nlohmann::json& value, std::vector<int>& out) {
    out.clear();
    if (!value.is_array())
        return false;
    bool ok = true;
    // [1, "x", 3] gives {1, 3} and false, so places in `out` need not match places in the array.
    for (const auto& element : value) {
        std::int32_t v = 0;
        if (AsInt(element, v))
            out.push_back(v);
        else
            ok = false;
    }
    return ok;
}

}  // namespace GameComponents::json_read
