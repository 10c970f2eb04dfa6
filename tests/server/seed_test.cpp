#include <filesystem>
#include <set>
#include <string>

#include "server/leaderboard/synthetic_players.h"
#include "server_fixture.h"

namespace server::testing_support {
namespace {

class SeedTest : public ServerFixture {
  protected:
    int Rows(const Player& p, const std::string& type) {
        Reply r = Top(p, type, "normal", 1000);
        EXPECT_EQ(r.status, 200) << r.body;
        return static_cast<int>(r.json["top"].size());
    }
};

TEST_F(SeedTest, SyntheticPlayersFillTodayThisWeekAndAllTime) {
    struct Case {
        int64_t now;
        int today, week;
        const char* what;
    };
    const Case cases[] = {
        {kMonday10h + 2 * kDay, 10, 20, "a Wednesday: a third today, a third earlier this week"},
        {kMonday10h, 20, 20, "a Monday: the week began today"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetTime(c.now);
        board_.seedPlayers = 30;
        StartServer();
        const Player viewer = LoginPlayer("viewer");
        EXPECT_EQ(Rows(viewer, "all"), 30);
        EXPECT_EQ(Rows(viewer, "week"), c.week);
        EXPECT_EQ(Rows(viewer, "today"), c.today);
        ForgetEverything();
    }
}

TEST_F(SeedTest, SyntheticPlayersHaveNamesCountriesAndAvatarsAndAreMadeOnce) {
    SetTime(kMonday10h + 3 * kDay);
    board_.seedPlayers = 60;
    StartServer();
    Player viewer = LoginPlayer("viewer");
    Reply all = Top(viewer, "all", "normal", 1000);
    ASSERT_EQ(all.status, 200);
    std::set<std::string> countries;
    int unicode = 0, beyondBmp = 0;
    for (const auto& row : all.json["top"]) {
        const std::string name = row.value("name", "");
        EXPECT_FALSE(name.empty());
        bool wide = false, astral = false;
        for (unsigned char ch : name) {
            wide = wide || ch >= 0x80;
            astral = astral || ch >= 0xF0;
        }
        unicode += wide;
        beyondBmp += astral;
        const auto data = nlohmann::json::parse(row.value("publicData", ""), nullptr, false);
        ASSERT_TRUE(data.is_object()) << row.dump();
        EXPECT_GE(data.value("avatarId", -1), 0);
        EXPECT_LT(data.value("avatarId", 99), leaderboard::kSyntheticAvatars);
        countries.insert(data.value("country", "?"));
    }
    EXPECT_GT(unicode, 10) << "names in many scripts";
    EXPECT_GT(beyondBmp, 0) << "and one beyond the first 65,536 characters";
    EXPECT_GT(countries.size(), 8u);
    EXPECT_TRUE(countries.count("")) << "and a few without a country";

    // A real player stands among them by score, and a restart makes no one twice.
    SetScore(viewer, 1);
    StopServer();
    StartServer();
    viewer = LoginPlayer("viewer");
    all = Top(viewer, "all", "normal", 1000);
    EXPECT_EQ(all.json["top"].size(), 61u);
    EXPECT_EQ(all.json["currentUser"].value("rank", 0), 61);
    const Player guesser = LoginPlayer("synthetic player/0");
    EXPECT_EQ(Top(guesser, "all", "normal", 1000).json["currentUser"].value("rank", -1), 0)
        << "no device id logs in as a synthetic player";
}

}  // namespace
}  // namespace server::testing_support
