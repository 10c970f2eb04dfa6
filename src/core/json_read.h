#pragma once
// Tolerant reads from JSON texts: the game's content, its configuration and what servers
// answer. A malformed text must never take the game down, so nothing here throws; every
// read says what it found. Works on both nlohmann::json and nlohmann::ordered_json.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace core::json_read {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Parses without exceptions; the result is discarded (is_discarded()) when the text is not JSON.
Json Parse(const std::string& text);
// Parses `text`; on failure leaves `out` alone and puts the reader's message in `error`.
bool Parse(const std::string& text, OrderedJson& out, std::string& error);

// A JSON integer that fits an int32.
template <class J>
bool AsInt(const J& v, std::int32_t& out) {
    if (!v.is_number_integer())
        return false;
    if (v.is_number_unsigned()) {
        auto u = v.template get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return false;
        out = static_cast<std::int32_t>(u);
        return true;
    }
    auto i = v.template get<std::int64_t>();
    if (i < std::numeric_limits<std::int32_t>::min() ||
        i > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(i);
    return true;
}

enum class IntStatus { Ok, Missing, NotInteger };

// Reads `key` of `object` as a 32-bit integer. `out` is 0 unless the status is Ok.
template <class J>
IntStatus ReadInt(const J& object, const char* key, std::int32_t& out) {
    out = 0;
    if (!object.is_object() || !object.contains(key))
        return IntStatus::Missing;
    std::int32_t v = 0;
    if (!AsInt(object[key], v))
        return IntStatus::NotInteger;
    out = v;
    return IntStatus::Ok;
}

// The integers of a JSON array. False (and whatever integers were found) when `value` is not an
// array or holds something other than integers.
bool ReadIntArray(const Json& value, std::vector<int>& out);

// Text of a member: a JSON string as it is; absent or of another kind, the empty text.
template <class J>
std::string Text(const J& object, const char* key) {
    if (!object.is_object())
        return {};
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return {};
    return it->template get<std::string>();
}

// Rounded to the nearest int32, ties to even; NaN gives 0 and values beyond int32 saturate.
std::int32_t RoundToInt32(double value);

// A number read through a 32-bit float, as the game's server reader does, then rounded.
// Absent or not a number: 0.
std::int32_t IntThroughFloat(const OrderedJson& object, const char* key);

// Overwrites `out` with member `key` when it is present and of `out`'s kind (bool, text or
// number); anything else leaves the default standing. For configuration sections.
template <class J, class T>
void Read(const J& object, const char* key, T& out) {
    if (!object.is_object() || !object.contains(key))
        return;
    const J& v = object[key];
    if constexpr (std::is_same_v<T, bool>) {
        if (v.is_boolean())
            out = v.template get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (v.is_string())
            out = v.template get<std::string>();
    } else {
        if (v.is_number())
            out = v.template get<T>();
    }
}

// `count` numbers of an array member into `out`; false (and `out` untouched) otherwise.
template <class J>
bool ReadFloats(const J& object, const char* key, float* out, std::size_t count) {
    if (!object.is_object() || !object.contains(key) || !object[key].is_array() ||
        object[key].size() != count)
        return false;
    for (const auto& c : object[key])
        if (!c.is_number())
            return false;
    for (std::size_t i = 0; i < count; ++i)
        out[i] = object[key][i].template get<float>();
    return true;
}

// The member `key` of `object` when it is an object, else an empty object: sections of a
// configuration file read the same whether or not they are present.
const Json& Section(const Json& object, const char* key);

}  // namespace core::json_read
