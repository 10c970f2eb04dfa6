#pragma once
// MD5 (RFC 1321) in plain C++, for builds without OpenSSL (the browser's). The desktop build
// keeps OpenSSL's and checks this one against the same vectors.
#include <string>
#include <string_view>

namespace platform {

// 32 lower-case hexadecimal digits, as Md5Hex gives them.
std::string PortableMd5Hex(std::string_view bytes);

}  // namespace platform
