/*
 * Posts changes to a player's record and reads the result back from the player's own row in the
 * top list or from a new login. Most tests let Update send the body; those about signatures call
 * Post with one they choose. The refusal tests first store known values and read them again at the
 * end, so a refused post that still wrote something would show.
 */
#include "server_fixture.h"

namespace server::testing_support {
namespace {

class UpdateTest : public ServerFixture {
  protected:
    // The player's own row as the top list returns it.
    nlohmann::json OwnRecord(const Player& player) {
        // The own row comes back apart from the list, so a limit of 1 is enough whatever the
        // player's rank.
        const Reply reply = Top(player, "all", "normal", 1);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.json["currentUser"];
    }
};

TEST_F(UpdateTest, EachMemberChangesOnlyItself) {
    const Player player = LoginPlayer("device-1");
    const std::string publicData = R"({"avatarId":3,"isVip":false,"country":"Testland"})";
    const std::string bodies[] = {
        R"({"score":150})",
        R"({"name":"Bea"})",
        nlohmann::ordered_json{{"publicData", publicData}}.dump(),
        R"({"privateData":"secret stuff"})",
    };
    for (const std::string& body : bodies) {
        const Reply reply = Update(player, body);
        EXPECT_EQ(reply.status, 200) << body;
        // The text is compared whole, so even a space or an extra member in the reply would fail.
        EXPECT_EQ(reply.body, "{\"success\":true}");
    }
    // Read only after all four posts, so a post that reset a member set by an earlier one would
    // show here.
    const nlohmann::json record = OwnRecord(player);
    EXPECT_EQ(record.value("score", 0), 150);
    EXPECT_EQ(record.value("name", ""), "Bea");
    EXPECT_EQ(record.value("publicData", ""), publicData);
    EXPECT_EQ(record.value("privateData", ""), "secret stuff");

    const Reply relog = Login("device-1");
    EXPECT_EQ(relog.json["leaderboard"].value("privateData", ""), "secret stuff");
    EXPECT_EQ(relog.json["leaderboard"].value("publicData", ""), publicData);
}

TEST_F(UpdateTest, ScoreKeepsTheBestPosted) {
    // Posts of one device can overtake each other; a late lower one must not win.
    const Player player = LoginPlayer("device-1");
    SetScore(player, 100);
    SetScore(player, 80);
    EXPECT_EQ(OwnRecord(player).value("score", 0), 100);
    // One above the best is enough to replace it, which shows that the refused 80 did not freeze
    // the score.
    SetScore(player, 101);
    EXPECT_EQ(OwnRecord(player).value("score", 0), 101);
}

TEST_F(UpdateTest, NonAsciiNameIsStoredAsUtf8AndSignedOverItsAsciiForm) {
    const Player player = LoginPlayer("device-1");
    const std::string body = "{\"name\":\"Zo\xC3\xAB \xF0\x9F\x98\x80\"}";
    // The signed form has one question mark for each UTF-16 unit outside ASCII: the two bytes of
    // the accented letter are one unit, and the four bytes of the emoji are a surrogate pair, so
    // two.
    const std::string narrowed = "{\"name\":\"Zo? ??\"}";
    EXPECT_EQ(Post("/update", body, player.token, Sign(narrowed, player.token)).status, 200);
    EXPECT_EQ(OwnRecord(player).value("name", ""), "Zo\xC3\xAB \xF0\x9F\x98\x80");
    // Hashing the raw UTF-8 bytes is not what the game does.
    EXPECT_EQ(Post("/update", body, player.token, Sign(body, player.token)).status, 403);
}

TEST_F(UpdateTest, RefusesUnauthorisedUpdatesAndChangesNothing) {
    const Player player = LoginPlayer("device-1");
    const Player other = LoginPlayer("device-2");
    SetScore(player, 10);
    // Higher than the stored 10 on purpose: a lower score would be dropped by the keep-the-best
    // rule and hide a post that was wrongly accepted.
    const std::string body = R"({"score":999})";
    struct Case {
        const char* what;
        std::string token;
        std::optional<std::string> signature;
        int status;
    };
    // The first two are signed correctly for the token they send, which leaves the token as the
    // only fault. The 403 cases all use a valid token, and the last three show that a signature
    // holds for one body and one token.
    const Case cases[] = {
        {"missing token", "", Sign(body, ""), 401},
        {"unknown token", std::string(64, 'a'), Sign(body, std::string(64, 'a')), 401},
        // A bad token is told first, whatever else is wrong.
        {"unknown token, forged signature", std::string(64, 'a'), std::string(32, '0'), 401},
        {"missing signature", player.token, std::nullopt, 403},
        {"forged signature", player.token, std::string(32, '0'), 403},
        {"signature of another body", player.token, Sign(R"({"score":998})", player.token), 403},
        {"signature with no token", player.token, Sign(body, ""), 403},
        {"signature with another token", player.token, Sign(body, other.token), 403},
    };
    for (const Case& c : cases) {
        const Reply reply = Post("/update", body, c.token, c.signature);
        EXPECT_EQ(reply.status, c.status) << c.what;
        EXPECT_EQ(reply.json.value("success", true), false) << c.what;
    }
    EXPECT_EQ(OwnRecord(player).value("score", 0), 10);
}

TEST_F(UpdateTest, RefusesBadBodiesWholeAndChangesNothing) {
    const Player player = LoginPlayer("device-1");
    SetScore(player, 10);
    SetName(player, "Keep");
    // Several cases sit just past a limit: 2147483648 is one above the largest int32, and 33
    // letters are one above the longest name. The case with a good name and a bad score requires
    // all members to be checked before any is stored. In the last, C3 opens a two-byte sequence
    // that 28 cannot continue.
    const std::pair<const char*, std::string> cases[] = {
        {"malformed", R"({"score":)"},
        {"not an object", R"([{"score":5}])"},
        {"empty object", "{}"},
        {"score as text", R"({"score":"5"})"},
        {"fractional score", R"({"score":5.5})"},
        {"negative score", R"({"score":-1})"},
        {"score above int32", R"({"score":2147483648})"},
        {"name as number", R"({"name":5})"},
        {"name too long", R"({"name":")" + std::string(33, 'n') + "\"}"},
        {"unknown member", R"({"level":5})"},
        {"public data not an object", R"({"publicData":"avatar 3"})"},
        {"public data too long", R"({"publicData":")" + std::string(1100, 'p') + "\"}"},
        {"private data too long", R"({"privateData":")" + std::string(17000, 'p') + "\"}"},
        {"one bad member spoils the rest", R"({"name":"Changed","score":"x"})"},
        {"invalid UTF-8", "{\"name\":\"\xC3\x28\"}"},
    };
    for (const auto& [what, body] : cases) {
        const Reply reply = Update(player, body);
        EXPECT_EQ(reply.status, 400) << what << ": " << reply.body;
        EXPECT_EQ(reply.json.value("success", true), false) << what;
        EXPECT_FALSE(reply.json.value("error", "").empty()) << what;
    }
    const nlohmann::json record = OwnRecord(player);
    EXPECT_EQ(record.value("score", 0), 10);
    EXPECT_EQ(record.value("name", ""), "Keep");
    // The default "x" makes a missing member fail instead of passing as empty.
    EXPECT_EQ(record.value("publicData", "x"), "");
}

TEST_F(UpdateTest, NameAtTheLimitIsTaken) {
    const Player player = LoginPlayer("device-1");
    // Together with the refused 33 letters above, this fixes the limit at exactly 32.
    const std::string name(32, 'n');
    SetName(player, name);
    EXPECT_EQ(OwnRecord(player).value("name", ""), name);
}

TEST_F(UpdateTest, OversizedBodyAndUnknownPathGetJsonErrors) {
    const Player player = LoginPlayer("device-1");
    // 70 KiB exceeds what the server takes as a body, hence 413; the 17000 characters above were
    // within that and got 400 for the member's own limit.
    const std::string huge = R"({"privateData":")" + std::string(70 * 1024, 'x') + "\"}";
    const Reply tooBig = Update(player, huge);
    EXPECT_EQ(tooBig.status, 413);
    EXPECT_EQ(tooBig.json.value("success", true), false);

    // Sent with a valid token, so the 404 is about the path alone.
    const Reply missing = Get("/nowhere", player.token);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.json.value("success", true), false);
    // The server is still answering.
    EXPECT_EQ(Update(player, R"({"score":3})").status, 200);
}

}  // namespace
}  // namespace server::testing_support
