// Texts the client and the server must agree on byte for byte.
#include <gtest/gtest.h>

#include "core/json_read.h"
#include "leaderboard/form_encoding.h"
#include "leaderboard/leaderboard_manager.h"
#include "leaderboard/md5_util.h"
#include "leaderboard/public_data.h"
#include "platform/md5.h"

namespace {

using Packs::FormEncode;
using Packs::MD5Util;
using Packs::PublicData;

// A space becomes + and other encoded bytes become % with two lower-case hex digits. Encoding
// works byte by byte, so the two UTF-8 bytes of é give two groups; the characters in "-_.*()~"
// pass unchanged.
TEST(FormEncode, EncodesSpacesReservedAndNonAsciiBytesInLowerCaseHex) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"tiletrio", "tiletrio"},
        {"tile trio/2", "tile+trio%2f2"},
        {"@&;:<>=?'/\\!#%+$,{}|^[]",
         "%40%26%3b%3a%3c%3e%3d%3f%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d"},
        {"\"`", "%22%60"},
        {"-_.*()~", "-_.*()~"},
        {"\x01\x7f", "%01%7f"},
        {"\xc3\xa9", "%c3%a9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormEncode(c.in), c.out) << c.in;
}

TEST(MD5Util, NarrowsEachUtf16CodeUnitOutsideAsciiToOneQuestionMark) {
    EXPECT_EQ(MD5Util::ToAscii("plain"), "plain");
    EXPECT_EQ(MD5Util::ToAscii("Zo\xc3\xab"), "Zo?");         // U+00EB: one unit
    EXPECT_EQ(MD5Util::ToAscii("\xe6\x97\xa5"), "?");         // U+65E5: one unit
    EXPECT_EQ(MD5Util::ToAscii("\xf0\x9f\x98\x80z"), "??z");  // U+1F600: a surrogate pair
    EXPECT_EQ(MD5Util::ToAscii("a\xffz"), "a?z");             // a stray byte
    EXPECT_EQ(MD5Util::Encrypt(""), "d41d8cd98f00b204e9800998ecf8427e");
    // Encrypt hashes the narrowed text, so names that differ just in such characters give the same
    // digest.
    EXPECT_EQ(MD5Util::Encrypt("Zo\xc3\xab"), platform::Md5Hex("Zo?"));
}

// A float holds 24 significant bits, so 16777217 (2^24 + 1) becomes 16777216. Halves go to the
// even neighbour, 1e30 stops at the largest int, and a string or a missing member reads as 0.
TEST(JsonRead, NumbersGoThroughAFloatAndRoundHalfToEven) {
    struct Case {
        const char* json;
        int expected;
    } cases[] = {
        {R"({"v":2.5})", 2},           {R"({"v":3.5})", 4},
        {R"({"v":-2.5})", -2},         {R"({"v":16777217})", 16777216},
        {R"({"v":"7"})", 0},           {R"({})", 0},
        {R"({"v":1e30})", 2147483647},
    };
    for (const Case& c : cases) {
        auto json = core::json_read::OrderedJson::parse(c.json);
        EXPECT_EQ(core::json_read::IntThroughFloat(json, "v"), c.expected) << c.json;
    }
}

TEST(PublicData, JsonFormIsCompactInMemberOrder) {
    PublicData data;
    EXPECT_EQ(data.ToJson(), R"({"avatarId":0,"isVip":false,"country":""})");
    data.SetAvatar(3);
    data.SetCountry("C\xc3\xb4te \"d'Ivoire\"");
    EXPECT_EQ(data.ToJson(),
              "{\"avatarId\":3,\"isVip\":false,\"country\":\"C\xc3\xb4te \\\"d'Ivoire\\\"\"}");
}

// Members are read one by one: a wrong type, such as "x" for the avatar or 1 for isVip, costs that
// member alone. Text that is not a JSON object yields the defaults without an exception.
TEST(PublicData, FromJsonKeepsDefaultsForWhatIsMissingOrUnreadable) {
    struct Case {
        const char* json;
        int avatar;
        bool vip;
        const char* country;
    } cases[] = {
        {"", 0, false, ""},
        {R"({"avatarId":7,"isVip":true,"country":"Chile"})", 7, true, "Chile"},
        {R"({"country":"Peru"})", 0, false, "Peru"},
        {R"({"avatarId":"x","isVip":1})", 0, false, ""},
        {"not json", 0, false, ""},
        {"[1,2]", 0, false, ""},
    };
    for (const Case& c : cases) {
        PublicData data = PublicData::FromJson(c.json);
        EXPECT_EQ(data.AvatarId(), c.avatar) << c.json;
        EXPECT_EQ(data.IsVip(), c.vip) << c.json;
        EXPECT_EQ(data.Country(), c.country) << c.json;
    }
}

TEST(PublicData, SettersRaiseOnlyOnChangeAndCopyFromAlways) {
    PublicData data;
    int raised = 0;
    auto counting = data.OnDataChanged.Subscribe([&] { ++raised; });
    // These two calls pass the values a new object already has.
    data.SetAvatar(0);
    data.SetCountry("");
    EXPECT_EQ(raised, 0);
    data.SetAvatar(2);
    data.SetCountry("Chile");
    EXPECT_EQ(raised, 2);
    // Copying the object onto itself changes no value and still raises, which brings the count
    // from 2 to 3.
    data.CopyFrom(data);
    EXPECT_EQ(raised, 3);
    PublicData other = PublicData::FromJson(R"({"avatarId":9,"isVip":true,"country":"Peru"})");
    data.CopyFrom(other);
    EXPECT_EQ(data.ToJson(), other.ToJson());
}

// One star replaces each character of the value as written in the JSON: abc gives three, and a\"b
// gives four because the backslash counts. The spacing around the colon is kept, and a value that
// is not a string is left alone.
TEST(LeaderboardManager, MasksEveryAccessTokenValueInALoggedReply) {
    using M = Packs::LeaderboardManager;
    EXPECT_EQ(M::MaskAccessToken(R"({"accessToken":"abc","x":1})"),
              R"({"accessToken":"***","x":1})");
    EXPECT_EQ(M::MaskAccessToken(R"({"accessToken" : "a\"b"})"), R"({"accessToken" : "****"})");
    EXPECT_EQ(M::MaskAccessToken(R"({"accessToken":5})"), R"({"accessToken":5})");
    EXPECT_EQ(M::MaskAccessToken("plain"), "plain");
}

}  // namespace
