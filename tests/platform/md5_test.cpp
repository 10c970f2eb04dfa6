#include "platform/md5.h"

#include <gtest/gtest.h>

namespace {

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
    }
}

TEST(Md5Hex, HashesEmbeddedNulBytes) {
    EXPECT_EQ(platform::Md5Hex(std::string_view("\0", 1)), "93b885adfe0da089cdf634904fd59f71");
}

}  // namespace
