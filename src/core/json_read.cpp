/*
 * Failures come back as discarded values, false, zeros or an empty object, so callers can chain
 * reads without checking each step.
 */
#include "core/json_read.h"

#include <cmath>

namespace core::json_read {

Json Parse(const std::string& text) {
    return Json::parse(text, nullptr, false);
}

bool Parse(const std::string& text, OrderedJson& out, std::string& error) {
    try {
        // The assignment happens only after a complete parse, so an exception leaves out as it
        // was.
        out = OrderedJson::parse(text);
        return true;
    } catch (const OrderedJson::exception& e) {
        error = e.what();
        return false;
    }
}

bool ReadIntArray(const Json& value, std::vector<int>& out) {
    out.clear();
    if (!value.is_array())
        return false;
    // Carries on past a bad element: [1, "a", 3] fills out with 1 and 3 and returns false.
    bool ok = true;
    for (const auto& element : value) {
        std::int32_t v = 0;
        if (AsInt(element, v))
            out.push_back(v);
        else
            ok = false;
    }
    return ok;
}

std::int32_t RoundToInt32(double value) {
    if (std::isnan(value))
        return 0;
    const double rounded = std::nearbyint(value);
    // The limits are tested before the cast, because converting an out-of-range double to an
    // integer is undefined.
    if (rounded >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (rounded <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

std::int32_t IntThroughFloat(const OrderedJson& object, const char* key) {
    if (!object.is_object())
        return 0;
    auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return 0;
    // Single precision on purpose: large scores lose their last digits exactly as they do
    // for every other client of the same server.
    const float asFloat = it->get<float>();
    // For example, 16777217 has no exact float and comes back as 16777216.
    return RoundToInt32(static_cast<double>(asFloat));
}

const Json& Section(const Json& object, const char* key) {
    // Static, so the returned reference stays valid after the call; otherwise it points into
    // object, which must outlive it.
    static const Json empty = Json::object();
    if (!object.is_object())
        return empty;
    auto it = object.find(key);
    return it != object.end() && it->is_object() ? *it : empty;
}

}  // namespace core::json_read
