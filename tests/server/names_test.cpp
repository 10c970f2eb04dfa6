// What a hostile name becomes before anyone else's game shows it.
#include "server/leaderboard/name_filter.h"
#include "server/leaderboard/signature.h"
#include "server_fixture.h"

namespace server::testing_support {
namespace {

class NamesTest : public ServerFixture {
  protected:
    // Signed as the game signs: over the body narrowed to ASCII.
    Reply UpdateName(const Player& player, const std::string& name) {
        const std::string body = nlohmann::json{{"name", name}}.dump();
        const auto narrowed = leaderboard::NarrowToAscii(body);
        return Post("/update", body, player.token, Sign(narrowed.value_or(body), player.token));
    }
};

struct NameCase {
    const char* what;
    std::string sent;
    std::string stored;
};

const NameCase kNames[] = {
    {"plain", "Ann", "Ann"},
    {"bell and escape", "Ann\x07\x1b[31m", "Ann[31m"},
    {"line breaks and tab", "A\nB\r\nC\tD", "ABCD"},
    {"DEL and a C1 control",
     "A\x7f"
     "B\xc2\x85"
     "C",
     "ABC"},
    {"line and paragraph separators",
     "A\xe2\x80\xa8"
     "B\xe2\x80\xa9"
     "C",
     "ABC"},
    {"right-to-left override",
     "\xe2\x80\xae"
     "gnp.exe",
     "gnp.exe"},
    {"isolates and embeddings",
     "a\xe2\x81\xa6"
     "b\xe2\x81\xa9"
     "c\xe2\x80\xaa"
     "d\xe2\x80\xac",
     "abcd"},
    {"directional marks",
     "a\xe2\x80\x8f"
     "b\xe2\x80\x8e"
     "c\xd8\x9c",
     "abc"},
    {"decomposed accent becomes one character", "Zoe\xcc\x88", "Zo\xc3\xab"},
    {"Hangul jamo compose", "\xe1\x84\x80\xe1\x85\xa1", "\xea\xb0\x80"},
    {"Vietnamese keeps both marks", "Vi\xe1\xbb\x87t", "Vi\xe1\xbb\x87t"},
    {"Devanagari conjunct kept", "\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7",
     "\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7"},
    // Twelve marks on one letter; four stay, and NFC folds the first into the letter.
    {"tower of marks cut to four",
     "Ze\xcc\x81\xcc\x82\xcc\x83\xcc\x84\xcc\x86\xcc\x87\xcc\x81\xcc\x82\xcc\x83\xcc\x84\xcc\x86"
     "\xcc\x87"
     "d",
     "Z\xc3\xa9\xcc\x82\xcc\x83\xcc\x84"
     "d"},
    {"emoji with joiner kept", "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb",
     "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb"},
    {"nothing but controls", "\x01\x02\xe2\x80\xae", ""},
};

std::string Marks(int count) {
    std::string out;
    const char* marks[] = {"\xcc\x81", "\xcc\x82", "\xcc\x83", "\xcc\x84", "\xcc\x86", "\xcc\x87"};
    for (int i = 0; i < count; ++i) {
        out += marks[i % 6];
    }
    return out;
}

TEST_F(NamesTest, HostileNamesAreStoredInTheirSafeForm) {
    const Player player = LoginPlayer("device-1");
    for (const NameCase& c : kNames) {
        const Reply reply = UpdateName(player, c.sent);
        ASSERT_EQ(reply.status, 200) << c.what << ": " << reply.body;
        const Reply own = Top(player, "all", "normal", 0);
        EXPECT_EQ(own.json["currentUser"].value("name", "?"), c.stored) << c.what;
    }
}

TEST_F(NamesTest, TheLengthLimitCountsTheCleanedName) {
    const Player player = LoginPlayer("device-1");
    // 32 letters with controls between them are 32 characters once cleaned.
    std::string padded;
    for (int i = 0; i < 32; ++i) {
        padded += "n\x07";
    }
    EXPECT_EQ(UpdateName(player, padded).status, 200);
    EXPECT_EQ(Top(player, "all", "normal", 0).json["currentUser"].value("name", ""),
              std::string(32, 'n'));
    // A tower of marks is cut before it is counted.
    EXPECT_EQ(UpdateName(player, "a" + Marks(40)).status, 200);
    EXPECT_EQ(UpdateName(player, std::string(33, 'n')).status, 400);

    board_.nameLength = 5;
    StartServer();
    EXPECT_EQ(Update(player, R"({"name":"Annie"})").status, 200);
    const Reply tooLong = Update(player, R"({"name":"Annies"})");
    EXPECT_EQ(tooLong.status, 400);
    EXPECT_EQ(tooLong.json.value("error", ""), "name is longer than 5 characters");
}

TEST(NameFilterTest, MarksWithoutABaseAndAtTheEndAreLimitedToo) {
    const std::string four = Marks(4);
    EXPECT_EQ(leaderboard::CleanName(Marks(9)), four);
    // q takes no precomposed accent, so NFC leaves the marks apart.
    EXPECT_EQ(leaderboard::CleanName("q" + Marks(9) + "q" + Marks(2)), "q" + four + "q" + Marks(2));
    EXPECT_FALSE(leaderboard::CleanName("\xc3\x28"));
}

}  // namespace
}  // namespace server::testing_support
