// The limits a client cannot talk its way past: logins and new accounts per address, token
// lifetime, and how fast a score can honestly rise.
#include <fstream>

#include "server/leaderboard/score_bound.h"
#include "server_fixture.h"

namespace server::testing_support {
namespace {

using leaderboard::ScoreBound;
using std::chrono::hours;
using std::chrono::seconds;

class LimitsTest : public ServerFixture {
  protected:
    // A login of `device` from the loopback address `source`, signed as the game signs it
    // unless `forged`.
    Reply LoginFrom(const std::string& source, const std::string& device, bool forged = false) {
        const std::string body =
            nlohmann::ordered_json{{"appName", "tiletrio"}, {"deviceId", device}}.dump();
        httplib::Client cli = NewClient();
        cli.set_interface(source);
        const httplib::Headers headers{{"X-Sign", forged ? std::string(32, '0') : Sign(body, "")}};
        auto result = cli.Post("/login", headers, body, "application/json");
        Reply reply;
        if (result) {
            reply.status = result->status;
            reply.body = result->body;
            reply.json = nlohmann::json::parse(reply.body, nullptr, false);
            reply.retryAfter = result->get_header_value("Retry-After");
        }
        return reply;
    }
    int StoredScore(const Player& player) {
        return Top(player, "all", "normal", 0).json["currentUser"].value("score", -1);
    }
};

TEST_F(LimitsTest, LoginsPerAddressAreCountedPerMinute) {
    board_.loginsPerMinute = 5;
    StartServer();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(LoginFrom("127.0.0.1", "device-" + std::to_string(i % 2)).status, 200) << i;
    }
    const Reply refused = LoginFrom("127.0.0.1", "device-0");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.json.value("success", true), false);
    EXPECT_EQ(refused.json.value("error", ""), "too many logins from this address");
    EXPECT_EQ(refused.retryAfter, "12");
    // Another address has its own count.
    EXPECT_EQ(LoginFrom("127.0.0.2", "device-0").status, 200);
    // The allowance refills evenly: one login per twelve seconds at five a minute.
    Advance(11 * 1000);
    EXPECT_EQ(LoginFrom("127.0.0.1", "device-0").status, 429);
    Advance(1000);
    EXPECT_EQ(LoginFrom("127.0.0.1", "device-0").status, 200);
    EXPECT_EQ(LoginFrom("127.0.0.1", "device-0").status, 429);
    // A refused attempt counts too, and past the allowance nothing else is said about it.
    EXPECT_EQ(LoginFrom("127.0.0.1", "device-0", true).status, 429);
    Advance(12 * 1000);
    EXPECT_EQ(LoginFrom("127.0.0.1", "device-0", true).status, 403);
    EXPECT_EQ(LoginFrom("127.0.0.1", "device-0").status, 429);
}

TEST_F(LimitsTest, NewAccountsPerAddressAreCountedApartFromLogins) {
    board_.accountsPerMinute = 2;
    StartServer();
    EXPECT_EQ(LoginFrom("127.0.0.1", "new-1").status, 200);
    EXPECT_EQ(LoginFrom("127.0.0.1", "new-2").status, 200);
    const Reply refused = LoginFrom("127.0.0.1", "new-3");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.json.value("error", ""), "too many new accounts from this address");
    // Players who exist already still log in, and a refused device was not created.
    EXPECT_EQ(LoginFrom("127.0.0.1", "new-1").status, 200);
    EXPECT_EQ(LoginFrom("127.0.0.3", "new-3").status, 200);
    Advance(60 * 1000);
    EXPECT_EQ(LoginFrom("127.0.0.1", "new-4").status, 200);
}

TEST_F(LimitsTest, TokensExpireAndALoginGivesAFreshOne) {
    board_.tokenLifetime = hours(1);
    StartServer();
    const Player player = LoginPlayer("device-1");
    SetScore(player, 10);
    Advance(kHour - 1);
    EXPECT_EQ(Update(player, R"({"score":11})").status, 200);
    Advance(1);
    const Reply expired = Update(player, R"({"score":12})");
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.json.value("error", ""), "token expired");
    EXPECT_EQ(Top(player, "all", "normal", 1).status, 401);

    const Player again = LoginPlayer("device-1");
    EXPECT_EQ(again.id, player.id);
    EXPECT_EQ(Update(again, R"({"score":12})").status, 200);
    EXPECT_EQ(StoredScore(again), 12);
}

TEST(ScoreBoundTest, OneLevelAtOnceAndOneMorePerShortestLevelTime) {
    const ScoreBound bound(41, seconds(20));
    EXPECT_EQ(bound.LargestRise(-5000), 41);
    EXPECT_EQ(bound.LargestRise(0), 41);
    EXPECT_EQ(bound.LargestRise(10'000), 61);
    EXPECT_EQ(bound.LargestRise(20'000), 82);
    EXPECT_EQ(bound.LargestRise(3600'000), 41 * 181);
    // Years of waiting do not overflow.
    EXPECT_GT(ScoreBound(2147483647, seconds(1)).LargestRise(int64_t{1} << 50), 2147483647);
}

TEST(ScoreBoundTest, TheLargestBonusComesFromTheLevelTable) {
    std::string error;
    const auto shipped = ScoreBound::LargestBonusIn(TT_LEVEL_TABLE, error);
    ASSERT_TRUE(shipped) << error;
    std::ifstream in(TT_LEVEL_TABLE);
    int64_t largest = 0;
    for (const auto& row : nlohmann::json::parse(in)) {
        largest = std::max<int64_t>(largest, row.value("BaseGold", 0));
    }
    EXPECT_EQ(*shipped, largest);
    EXPECT_FALSE(ScoreBound::LargestBonusIn("/nonexistent/levels.json", error));
}

// Levels won as a player wins them: each takes some time, the game posts its new total after
// each win, and sometimes a post fails and the next carries several levels.
TEST_F(LimitsTest, AnAbsurdJumpIsRefusedWhileARealGamesPostsAreAccepted) {
    board_.levelBonus = 0;  // the shipped level table
    StartServer();
    std::ifstream in(TT_LEVEL_TABLE);
    const nlohmann::json levels = nlohmann::json::parse(in);
    const Player player = LoginPlayer("device-player");
    int64_t total = 0;
    int64_t unposted = 0;
    for (size_t i = 0; i < 60; ++i) {
        // Quick wins, slow ones, one at exactly the shortest level time.
        Advance((i % 5 == 0 ? 20 : 25 + static_cast<int64_t>(i % 7) * 9) * 1000);
        total += levels[i % levels.size()].value("BaseGold", 0);
        if (i % 11 == 3) {
            ++unposted;  // offline: the next post carries this level too
            continue;
        }
        const Reply reply = Update(player, "{\"score\":" + std::to_string(total) + "}");
        ASSERT_EQ(reply.status, 200) << "level " << i + 1 << ": " << reply.body;
    }
    EXPECT_GT(unposted, 0);
    EXPECT_EQ(StoredScore(player), total);
    EXPECT_TRUE(LogLines().empty());

    Advance(20 * 1000);
    const Reply absurd = Update(player, R"({"score":2147483647,"name":"Cheat"})");
    EXPECT_EQ(absurd.status, 409);
    EXPECT_EQ(absurd.json.value("error", ""), "score rise is not plausible");
    EXPECT_EQ(StoredScore(player), total);
    EXPECT_NE(Top(player, "all", "normal", 1).json["currentUser"].value("name", ""), "Cheat");
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_NE(LogLines()[0].find("refused score 2147483647"), std::string::npos) << LogLines()[0];

    // A brand-new account cannot start at the top either, but a first level passes.
    const Player fresh = LoginPlayer("device-fresh");
    EXPECT_EQ(Update(fresh, R"({"score":2147483647})").status, 409);
    EXPECT_EQ(Update(fresh, R"({"score":10})").status, 200);
    // Posting the same or a lower score is never a rise.
    EXPECT_EQ(Update(player, "{\"score\":" + std::to_string(total) + "}").status, 200);
    EXPECT_EQ(Update(player, R"({"score":1})").status, 200);
}

}  // namespace
}  // namespace server::testing_support
