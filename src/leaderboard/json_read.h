#pragma once
// Reading the server's JSON the way the game expects: absent members read as empty or 0,
// numbers go through a float and round half to even.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace Packs::json_read {

using Json = nlohmann::ordered_json;

// Parses `text`; on failure leaves `out` alone and puts the reader's message in `error`.
bool Parse(const std::string& text, Json& out, std::string& error);

// Text of a member: a JSON string as it is; absent or of another kind, the empty text.
std::string Text(const Json& object, const char* key);
// A number read through a 32-bit float and rounded to the nearest int32, ties to even.
// Absent or not a number: 0. Values beyond int32 saturate.
std::int32_t Int(const Json& object, const char* key);
std::int32_t RoundToInt32(double value);

}  // namespace Packs::json_read
