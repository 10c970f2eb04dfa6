#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server::leaderboard {

// The game hashes the body after narrowing its text to ASCII: every UTF-16 code unit above
// 127 becomes '?', so one '?' per code point below U+10000 and two for the others.
// Empty optional when the bytes are not well-formed UTF-8.
std::optional<std::string> NarrowToAscii(std::string_view utf8);

// The "X-Sign" value the game computes for a body sent with the given token (empty token
// when it had none): md5(ascii(body) + md5(token)), lower-case hex.
// Empty optional when the body is not well-formed UTF-8.
std::optional<std::string> RequestSignature(std::string_view body, std::string_view token);

// Compares a received "X-Sign" to the expected one; hex case does not matter.
bool SignatureMatches(std::string_view received, std::string_view expected);

// Number of code points, or empty optional when the bytes are not well-formed UTF-8.
std::optional<size_t> Utf8Length(std::string_view utf8);

}  // namespace server::leaderboard
