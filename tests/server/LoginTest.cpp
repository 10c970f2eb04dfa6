/*
 * Checks the score server's login request: what a new or returning device gets back, how tokens
 * and records last, and which requests are refused. A login answers with an access token and the
 * player's leaderboard record, and the tests then use that token for score updates and table reads
 * to see that it works. Requests carry a signature made from the body and a token, so refusals
 * come in two kinds: 400 for a body that makes no valid login and 403 for a signature or token
 * that does not fit.
 */
#include "ServerFixture.h"

namespace score_server::testing_support {
namespace {

using LoginTest = ServerFixture;

TEST_F(LoginTest, NewDeviceGetsEmptyRecordAndToken) {
    const Reply reply = login("device-1");
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json.value("success", false), true);
    EXPECT_EQ(reply.json.value("accessToken", "").size(), 64u);
    const auto& record = reply.json["leaderboard"];
    EXPECT_FALSE(record.value("userId", "").empty());
    // The fallback passed to value differs from the expected result on purpose, here and below: a
    // member missing from the reply yields -1 or "x" and fails the check.
    EXPECT_EQ(record.value("score", -1), 0);
    EXPECT_EQ(record.value("displayName", "x"), "");
    EXPECT_EQ(record.value("privateData", "x"), "");
    EXPECT_EQ(record.value("publicData", "x"), "");
}

TEST_F(LoginTest, MembersComeInTheOrderTheGameReads) {
    const Reply reply = login("device-1");
    ASSERT_EQ(reply.status, 200);
    // Order and spacing are lost once the reply is parsed, so the raw text is searched. A new
    // device's text fields are empty, so a space could only come from the formatting.
    const auto tokenEnd = reply.body.find("\"accessToken\"");
    EXPECT_LT(tokenEnd, reply.body.find("\"leaderboard\""));
    EXPECT_EQ(reply.body.find(' '), std::string::npos);  // compact
}

TEST_F(LoginTest, ReturningDeviceFindsItsRecordWithFreshTokenAndOldTokensStayValid) {
    const Player first = loginPlayer("device-1");
    setScore(first, 420);
    setName(first, "Ann");

    const Reply again = login("device-1");
    ASSERT_EQ(again.status, 200);
    const Player second{again.json.value("accessToken", ""),
                        again.json["leaderboard"].value("userId", "")};
    EXPECT_EQ(second.id, first.id);
    EXPECT_NE(second.token, first.token);
    EXPECT_EQ(again.json["leaderboard"].value("score", 0), 420);
    EXPECT_EQ(again.json["leaderboard"].value("displayName", ""), "Ann");

    // Overlapping logins may be read in either order; both tokens must keep working.
    EXPECT_EQ(update(first, "{\"score\":430}").status, 200);
    EXPECT_EQ(update(second, "{\"score\":440}").status, 200);
}

TEST_F(LoginTest, DevicesAndAppsAreSeparatePlayers) {
    const Player a = loginPlayer("device-1");
    const Player b = loginPlayer("device-2");
    const Player otherApp = loginPlayer("device-1", "other");
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a.id, otherApp.id);
    // A token of one app does not read another app's tables.
    EXPECT_EQ(top(otherApp, "all", "normal", 10, "tiletrio").status, 403);
    EXPECT_EQ(top(otherApp, "all", "normal", 10, "other").status, 200);
}

TEST_F(LoginTest, DeviceHoldingAnOldTokenSignsWithIt) {
    const Player old = loginPlayer("device-1");
    const std::string body = R"({"appName":"tiletrio","deviceId":"device-1"})";
    EXPECT_EQ(post("/login", body, old.token, sign(body, old.token)).status, 200);
    // The signature is checked against the token sent along, even one the server does not know. A
    // device with an outdated token can therefore still log in.
    EXPECT_EQ(post("/login", body, "stale-token", sign(body, "stale-token")).status, 200);
    EXPECT_EQ(post("/login", body, old.token, sign(body, "")).status, 403);
}

TEST_F(LoginTest, TokensAndRecordsSurviveARestart) {
    const Player player = loginPlayer("device-1");
    setScore(player, 77);
    stopServer();
    startServer();
    // player still holds the token issued before the restart. Status 200 shows that the token was
    // kept, and the 77 that the record was.
    const Reply reply = top(player, "all", "normal", 5);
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
        const Reply reply = post("/login", c.body, "");
        EXPECT_EQ(reply.status, 400) << c.what;
        // The fallback is true, so a reply without a success member fails too.
        EXPECT_EQ(reply.json.value("success", true), false) << c.what;
        EXPECT_FALSE(reply.json.value("error", "").empty()) << c.what;
    }
    const std::string good = R"({"appName":"tiletrio","deviceId":"d"})";
    EXPECT_EQ(post("/login", good, "", std::nullopt).status, 403);
    // The signature covers the exact bytes of the body: one added space leaves the JSON's meaning
    // alone but no longer matches. The line above sends no signature at all.
    EXPECT_EQ(post("/login", good, "", sign(good + " ", "")).status, 403);
}

}  // namespace
}  // namespace score_server::testing_support
