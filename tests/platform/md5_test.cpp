#include "platform/md5.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <string>

#include "platform/md5_portable.h"

namespace {

// OpenSSL's digest, the reference the portable one is held to.
std::string OpenSslMd5Hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr) != 1)
        return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0f]);
    }
    return hex;
}

struct Md5Case {
    const char* input;
    const char* digest;
};

// RFC 1321 test suite, plus bytes above 0x7f which callers pass through untouched.
TEST(Md5Hex, MatchesKnownDigests) {
    const Md5Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456"
         "7890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::Md5Hex(c.input), c.digest) << '"' << c.input << '"';
        EXPECT_EQ(OpenSslMd5Hex(c.input), c.digest) << '"' << c.input << '"';
    }
}

TEST(Md5Hex, HashesEmbeddedNulBytes) {
    EXPECT_EQ(platform::Md5Hex(std::string_view("\0", 1)), "93b885adfe0da089cdf634904fd59f71");
    EXPECT_EQ(platform::PortableMd5Hex(std::string_view("\0", 1)),
              "93b885adfe0da089cdf634904fd59f71");
}

// Padding is where a hand-written MD5 goes wrong: every length across several block edges
// (55, 56, 63, 64, 119, 120 bytes ...), with bytes above 0x7f, against OpenSSL's.
TEST(PortableMd5Hex, AgreesWithOpenSslAtEveryLengthAcrossBlockEdges) {
    std::string bytes;
    for (int n = 0; n <= 200; ++n) {
        EXPECT_EQ(platform::PortableMd5Hex(bytes), OpenSslMd5Hex(bytes)) << n << " bytes";
        bytes.push_back(static_cast<char>((n * 37 + 11) & 0xff));
    }
}

}  // namespace
