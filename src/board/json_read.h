#pragma once
// Tolerant reads from the game's JSON texts: a malformed file must never take the game down,
// so every read reports what it found instead of throwing.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace GameComponents::json_read {

enum class IntStatus { Ok, Missing, NotInteger };

// Parses without exceptions; the result is discarded (is_discarded()) when the text is not JSON.
nlohmann::json Parse(const std::string& text);

// Reads `key` of `object` as a 32-bit integer. `out` is 0 unless the status is Ok.
IntStatus ReadInt(const nlohmann::json& object, const char* key, std::int32_t& out);

// The integers of a JSON array. False (and whatever integers were found) when `value` is not an
// array or holds something other than integers.
bool ReadIntArray(const nlohmann::json& value, std::vector<int>& out);

}  // namespace GameComponents::json_read
