#pragma once
// Query strings as the score server reads them.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Packs {

// Form-style percent-encoding of UTF-8 text: a space becomes "+", control bytes, bytes
// above 0x7E and the reserved characters become "%xx" in lower-case hex.
std::string FormEncode(std::string_view text);

// "k1=v1&k2=v2" in the given order, keys and values encoded.
std::string BuildQuery(const std::vector<std::pair<std::string, std::string>>& parameters);

}  // namespace Packs
