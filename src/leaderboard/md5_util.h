#pragma once
#include <string>
#include <string_view>

namespace Packs {

class MD5Util {
  public:
    // MD5 of the text narrowed to ASCII (each UTF-16 code unit above 127 becomes '?'), as 32
    // lower-case hex digits. The server recomputes signatures the same way, so the narrowing
    // is part of the protocol, not a shortcut.
    static std::string Encrypt(std::string_view plainText);
    // The narrowing alone: UTF-8 in, one '?' per code unit outside ASCII out. A byte that
    // does not belong to a well-formed sequence counts as one replacement character.
    static std::string ToAscii(std::string_view utf8);
};

}  // namespace Packs
