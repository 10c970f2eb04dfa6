/*
 * Narrows UTF-8 text to ASCII and hashes the result with MD5. Encrypt runs its input through
 * ToAscii, which copies ASCII bytes and asks SequenceAt to measure and decode the rest, writing
 * question marks in their place.
 */
#include "leaderboard/md5_util.h"

#include "platform/md5.h"

namespace Packs {
namespace {

// Length of the well-formed UTF-8 sequence at `i` and its code point; 0 when ill-formed.
int SequenceAt(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int len = 0;
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is ill-formed; this also keeps the loop below from
    // reading past the end.
    if (i + len > s.size())
        return 0;
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // The minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800. F4 90 80 80 gives
    // 0x110000, above the last code point.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

}  // namespace

std::string MD5Util::ToAscii(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        char32_t cp = 0;
        const int len = SequenceAt(utf8, i, cp);
        if (len == 0) {
            out.push_back('?');
            // Only one byte is skipped, so C3 41 gives "?A" and keeps the letter.
            ++i;
            continue;
        }
        // Beyond the basic plane a character takes two UTF-16 code units.
        out.append(cp >= 0x10000 ? 2 : 1, '?');
        i += static_cast<std::size_t>(len);
    }
    return out;
}

std::string MD5Util::Encrypt(std::string_view plainText) {
    return platform::Md5Hex(ToAscii(plainText));
}

}  // namespace Packs
