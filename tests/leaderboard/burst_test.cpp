// Many devices at once through one HTTP client: every login and every score arrives.
#include <gtest/gtest.h>

#include "leaderboard_fixture.h"

namespace leaderboard_test {
namespace {

TEST_F(LeaderboardTest, TwentyDevicesLogInAndPostAtOnceWithoutLosingAScore) {
    StartServer();
    constexpr int kDevices = 20;
    std::vector<Packs::LeaderboardManager*> devices;
    for (int i = 0; i < kDevices; ++i) {
        // Distinct device ids give each manager its own record on the server.
        auto* m = MakeManager("burst-" + std::to_string(i));
        PointAtServer(m);
        devices.push_back(m);
    }
    // Failed answers are counted too, so the waits below end even if a request goes wrong.
    int loggedIn = 0, posted = 0, failures = 0;
    for (auto* m : devices)
        m->Login([&](bool ok) { ok ? ++loggedIn : ++failures; });
    ASSERT_TRUE(Run([&] { return loggedIn + failures == kDevices; }));
    for (int i = 0; i < kDevices; ++i)
        devices[i]->PostScore(1000 + i, [&](bool ok) { ok ? ++posted : ++failures; });
    // Login failures stay in the counter, so the sum may pass kDevices; hence >= and not ==.
    ASSERT_TRUE(Run([&] { return posted + failures >= kDevices; }));
    EXPECT_EQ(failures, 0) << ::testing::PrintToString(log->Messages());
    EXPECT_EQ(posted, kDevices);

    std::optional<Packs::TopScoreData> top;
    // The limit of 100 exceeds the twenty players, so a missing score cannot be explained by the
    // cut-off.
    ASSERT_TRUE(Await(devices[0]->GetTopScore(
        Packs::TopScoreType::TopScore, Packs::TimeSpanType::All, 100,
        [&](Packs::TopScoreData d) { top = d; }, nullptr)));
    ASSERT_TRUE(top);
    ASSERT_EQ(top->topScore.size(), static_cast<std::size_t>(kDevices));
    // Highest first: place 0 holds 1019 and place 19 holds 1000.
    for (int i = 0; i < kDevices; ++i)
        EXPECT_EQ(top->topScore[i].score, 1000 + kDevices - 1 - i);
}

}  // namespace
}  // namespace leaderboard_test
