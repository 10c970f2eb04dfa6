#pragma once

#include <string>
#include <string_view>

namespace server {

// Lower-case hexadecimal MD5 of the bytes; the game's request signature is built from it.
std::string Md5Hex(std::string_view bytes);

// Lower-case hexadecimal SHA-256; random tokens are stored only in this form.
std::string Sha256Hex(std::string_view bytes);

// Lower-case hexadecimal SHA-1: the name Redis gives a cached script.
std::string Sha1Hex(std::string_view bytes);

// Lower-case hexadecimal HMAC-SHA-256 of `bytes` under `key`: the stored form of anything a
// guess could find from its plain hash (device identifiers).
std::string HmacSha256Hex(std::string_view key, std::string_view bytes);

// `byteCount` bytes from the system's secure generator, as hex. Empty when the generator
// fails, so a caller never hands out a weak value.
std::string RandomHex(size_t byteCount);

// A fresh access token: 32 random bytes as hex.
inline std::string RandomToken() {
    return RandomHex(32);
}

}  // namespace server
