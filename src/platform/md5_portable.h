#pragma once
// MD5 (RFC 1321) in plain C++, what Md5Hex gives everywhere; the tests check it against
// OpenSSL's.
#include <string>
#include <string_view>

namespace platform {

// 32 lower-case hexadecimal digits, as Md5Hex gives them.
std::string PortableMd5Hex(std::string_view bytes);

}  // namespace platform
