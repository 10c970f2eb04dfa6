/*
 * Checks how a request's signature is made and compared. The UTF-8 body is narrowed to ASCII,
 * hashed together with the token's digest, and the hex result is matched without regard to letter
 * case. Malformed UTF-8 yields no value from narrowing, signing or counting, so the three must
 * agree on what they refuse.
 */
#include <gtest/gtest.h>

#include "server/core/digest.h"
#include "server/leaderboard/signature.h"

namespace server::leaderboard {
namespace {

TEST(SignatureTest, NarrowsEachUtf16CodeUnitAboveAsciiToAQuestionMark) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain {\"a\":1}", "plain {\"a\":1}"},
        {"Zo\xC3\xAB", "Zo?"},               // two-byte sequence, one code unit
        {"\xE4\xB8\xAD\xE6\x96\x87", "??"},  // two BMP characters
        {"\xF0\x9F\x98\x80x", "??x"},        // outside the BMP: a surrogate pair
        {"\x7F", "\x7F"},
        {"", ""},
    };
    for (const auto& [utf8, ascii] : cases) {
        // Comparing with an optional makes a refusal a plain mismatch, with nothing dereferenced.
        EXPECT_EQ(NarrowToAscii(utf8), std::optional<std::string>(ascii)) << utf8;
    }
}

TEST(SignatureTest, RefusesMalformedUtf8) {
    const char* cases[] = {
        "\x80",              // lone continuation byte
        "\xC3",              // truncated
        "ab\xE4\xB8",        // truncated at the end
        "\xC0\x80",          // overlong
        "\xED\xA0\x80",      // encoded surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xFF",
        "\xC3\x28",  // bad continuation
    };
    for (const char* bytes : cases) {
        EXPECT_FALSE(NarrowToAscii(bytes).has_value()) << testing::PrintToString(bytes);
        EXPECT_FALSE(RequestSignature(bytes, "t").has_value());
        EXPECT_FALSE(Utf8Length(bytes).has_value());
    }
}

TEST(SignatureTest, DigestOfBodyFollowedByDigestOfToken) {
    // Reference values computed outside this code base.
    EXPECT_EQ(RequestSignature("{\"appName\":\"tiletrio\",\"deviceId\":\"d\"}", ""),
              "142d28d155951eb365d18d07a9e65050");
    EXPECT_EQ(RequestSignature("{\"name\":\"Zo\xC3\xAB \xF0\x9F\x98\x80\"}", "tok"),
              "e037f8cefe8fe4ff8aa485c8d01bf22e");
}

TEST(SignatureTest, MatchIgnoresHexCaseButNothingElse) {
    const std::string expected = Md5Hex("x");
    std::string upper = expected;
    for (char& c : upper) {
        // toupper is undefined for negative values, hence the cast through unsigned char.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_TRUE(SignatureMatches(expected, expected));
    EXPECT_TRUE(SignatureMatches(upper, expected));
    EXPECT_FALSE(SignatureMatches(expected.substr(1), expected));
    EXPECT_FALSE(SignatureMatches("", expected));
    std::string flipped = expected;
    // Either branch changes the digit whatever it was, so the length stays right and only the
    // content differs.
    flipped[5] = flipped[5] == '0' ? '1' : '0';
    EXPECT_FALSE(SignatureMatches(flipped, expected));
}

TEST(SignatureTest, CountsCodePoints) {
    EXPECT_EQ(Utf8Length(""), 0u);
    EXPECT_EQ(Utf8Length("abc"), 3u);
    // Z, o, the accented letter, the space and the emoji make 5 code points, against 9 bytes and 6
    // UTF-16 units.
    EXPECT_EQ(Utf8Length("Zo\xC3\xAB \xF0\x9F\x98\x80"), 5u);
}

}  // namespace
}  // namespace server::leaderboard
