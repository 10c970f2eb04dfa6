/*
 * Builds the signature expected for a request body and token, compares it with a received one, and
 * counts the code points of UTF-8 text. NarrowToAscii and Utf8Length both walk their input through
 * DecodeOne, which moves the position they pass in; its -1 for malformed bytes becomes their empty
 * optional. RequestSignature passes that on, so a malformed body has no signature.
 */
#include "server/leaderboard/signature.h"

#include <openssl/crypto.h>

#include "server/core/digest.h"

namespace server::leaderboard {
namespace {

// Decodes one code point at `pos`, advancing it; -1 on a malformed, overlong or surrogate
// sequence.
long DecodeOne(std::string_view s, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    size_t extra = 0;
    long cp = 0;
    long minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        return -1;
    }
    // The last continuation byte sits at pos + extra, so that index must lie inside the text: a
    // lead byte E2 at position 0 of a 2-byte text needs index 2 and is refused.
    if (pos + extra >= s.size()) {
        return -1;
    }
    for (size_t i = 1; i <= extra; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            return -1;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, below 0x80. The position moves only
    // after this check, so a failed decode leaves it where it was.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return -1;
    }
    pos += extra + 1;
    return cp;
}

}  // namespace

std::optional<std::string> NarrowToAscii(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        const long cp = DecodeOne(utf8, pos);
        if (cp < 0) {
            return std::nullopt;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else {
            out.append(cp >= 0x10000 ? "??" : "?");
        }
    }
    return out;
}

std::optional<size_t> Utf8Length(std::string_view utf8) {
    size_t count = 0;
    size_t pos = 0;
    while (pos < utf8.size()) {
        if (DecodeOne(utf8, pos) < 0) {
            return std::nullopt;
        }
        ++count;
    }
    return count;
}

std::optional<std::string> RequestSignature(std::string_view body, std::string_view token) {
    auto ascii = NarrowToAscii(body);
    if (!ascii) {
        return std::nullopt;
    }
    return Md5Hex(*ascii + Md5Hex(token));
}

bool SignatureMatches(std::string_view received, std::string_view expected) {
    if (received.size() != expected.size()) {
        return false;
    }
    std::string lowered(received);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'F') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    // CRYPTO_memcmp takes the same time wherever the first difference lies. It needs equal
    // lengths, checked above, and `expected` must already be lower-case, since only the received
    // text is lowered.
    return CRYPTO_memcmp(lowered.data(), expected.data(), expected.size()) == 0;
}

}  // namespace server::leaderboard
