#pragma once

#include <string>
#include <string_view>

namespace score_server {

// Lower-case hexadecimal MD5 of the bytes; the request signature is built from it.
std::string md5Hex(std::string_view bytes);

// Lower-case hexadecimal SHA-256; tokens are stored only in this form.
std::string sha256Hex(std::string_view bytes);

// A fresh access token from the system's secure generator: 32 random bytes as hex.
// Empty when the generator fails, so a caller never hands out a weak token.
std::string randomToken();

}  // namespace score_server
