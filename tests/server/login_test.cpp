/*
 * Sends real login requests to a running server and follows what they give the player. A first
 * login creates an empty record and later ones find it again, each with a new token; the tests
 * then use those tokens for score updates and table reads to show what they allow. The fixture's
 * Post takes body, token and signature separately, so a test can spoil one of them and leave the
 * others right.
 */
#include "server_fixture.h"

namespace server::testing_support {
namespace {

using LoginTest = ServerFixture;

// The fallbacks passed to value() differ from the expected results, such as -1 for a score of 0
// and "x" for an empty name, so a missing field fails instead of passing as empty.
TEST_F(LoginTest, NewDeviceGetsEmptyRecordAndToken) {
    const Reply reply = Login("device-1");
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json.value("success", false), true);
    EXPECT_EQ(reply.json.value("accessToken", "").size(), 64u);
    const auto& record = reply.json["leaderboard"];
    EXPECT_FALSE(record.value("userId", "").empty());
    EXPECT_EQ(record.value("score", -1), 0);
    EXPECT_EQ(record.value("displayName", "x"), "");
    EXPECT_EQ(record.value("privateData", "x"), "");
    EXPECT_EQ(record.value("publicData", "x"), "");
}

TEST_F(LoginTest, MembersComeInTheOrderTheGameReads) {
    const Reply reply = Login("device-1");
    ASSERT_EQ(reply.status, 200);
    // Order is checked in the raw text, because a parsed nlohmann::json object sorts its keys and
    // would hide it.
    const auto tokenEnd = reply.body.find("\"accessToken\"");
    EXPECT_LT(tokenEnd, reply.body.find("\"leaderboard\""));
    EXPECT_EQ(reply.body.find(' '), std::string::npos);  // compact
}

TEST_F(LoginTest, ReturningDeviceFindsItsRecordWithFreshTokenAndOldTokensStayValid) {
    const Player first = LoginPlayer("device-1");
    SetScore(first, 420);
    SetName(first, "Ann");

    const Reply again = Login("device-1");
    ASSERT_EQ(again.status, 200);
    // Built by hand, token first and then id, because the rest of the reply is checked as well.
    const Player second{again.json.value("accessToken", ""),
                        again.json["leaderboard"].value("userId", "")};
    EXPECT_EQ(second.id, first.id);
    EXPECT_NE(second.token, first.token);
    EXPECT_EQ(again.json["leaderboard"].value("score", 0), 420);
    EXPECT_EQ(again.json["leaderboard"].value("displayName", ""), "Ann");

    // Overlapping logins may be read in either order; both tokens must keep working.
    EXPECT_EQ(Update(first, "{\"score\":430}").status, 200);
    EXPECT_EQ(Update(second, "{\"score\":440}").status, 200);
}

TEST_F(LoginTest, DevicesAndAppsAreSeparatePlayers) {
    const Player a = LoginPlayer("device-1");
    const Player b = LoginPlayer("device-2");
    // The same device id under another app makes a new player: app and device together identify
    // one.
    const Player otherApp = LoginPlayer("device-1", "other");
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a.id, otherApp.id);
    // A token of one app does not read another app's tables.
    EXPECT_EQ(Top(otherApp, "all", "normal", 10, "tiletrio").status, 403);
    // The same token is accepted for its own app, so the 403 above is about the app and not about
    // the token.
    EXPECT_EQ(Top(otherApp, "all", "normal", 10, "other").status, 200);
}

// The signature covers the token sent with the request. A token the server does not know still
// allows a login if the body is signed with it, while a signature made with an empty token is
// refused once a token is sent along.
TEST_F(LoginTest, DeviceHoldingAnOldTokenSignsWithIt) {
    const Player old = LoginPlayer("device-1");
    const std::string body = R"({"appName":"tiletrio","deviceId":"device-1"})";
    EXPECT_EQ(Post("/login", body, old.token, Sign(body, old.token)).status, 200);
    EXPECT_EQ(Post("/login", body, "stale-token", Sign(body, "stale-token")).status, 200);
    EXPECT_EQ(Post("/login", body, old.token, Sign(body, "")).status, 403);
}

TEST_F(LoginTest, TokensAndRecordsSurviveARestart) {
    const Player player = LoginPlayer("device-1");
    SetScore(player, 77);
    // There is no new login after the restart, so the token itself has to be found again in the
    // database.
    StopServer();
    StartServer();
    const Reply reply = Top(player, "all", "normal", 5);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json["currentUser"].value("score", 0), 77);
}

TEST_F(LoginTest, RefusesBadLoginsWithJsonError) {
    struct Case {
        const char* what;
        std::string body;
    };
    const Case cases[] = {
        {"not json", "{\"appName\":"},
        {"array", "[1,2]"},
        {"missing device", R"({"appName":"tiletrio"})"},
        {"device not text", R"({"appName":"tiletrio","deviceId":12})"},
        {"empty device", R"({"appName":"tiletrio","deviceId":""})"},
        {"long device", R"({"appName":"tiletrio","deviceId":")" + std::string(129, 'd') + "\"}"},
        {"app not text", R"({"appName":null,"deviceId":"d"})"},
        {"unknown app", R"({"appName":"elsewhere","deviceId":"d"})"},
    };
    for (const Case& c : cases) {
        const Reply reply = Post("/login", c.body, "");
        // 400 and not 403: the body is at fault here, while the two signature cases after the loop
        // give 403.
        EXPECT_EQ(reply.status, 400) << c.what;
        EXPECT_EQ(reply.json.value("success", true), false) << c.what;
        EXPECT_FALSE(reply.json.value("error", "").empty()) << c.what;
    }
    const std::string good = R"({"appName":"tiletrio","deviceId":"d"})";
    // A well-formed body is refused first without a signature, then with one made for the same
    // text plus a blank, so the signature must match the body byte for byte.
    EXPECT_EQ(Post("/login", good, "", std::nullopt).status, 403);
    EXPECT_EQ(Post("/login", good, "", Sign(good + " ", "")).status, 403);
}

}  // namespace
}  // namespace server::testing_support
