/*
 * Sends updates from eight threads at once and then checks the final table. Each thread raises the
 * score of its own player and also posts for one player that the threads share, with table reads
 * mixed in. Failures are counted in an atomic and checked after the threads have been joined.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "server_fixture.h"

namespace server::testing_support {
namespace {

using ConcurrencyTest = ServerFixture;

TEST_F(ConcurrencyTest, BurstOfClientsLosesNoUpdate) {
    constexpr int kThreads = 8;
    constexpr int kUpdates = 50;
    const Player shared = LoginPlayer("device-shared");
    std::vector<Player> own;
    for (int t = 0; t < kThreads; ++t) {
        own.push_back(LoginPlayer("device-" + std::to_string(t)));
    }

    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value because the loop changes it while the threads run; the rest is
        // shared by reference and outlives them, since they are joined below.
        threads.emplace_back([&, t] {
            for (int i = 1; i <= kUpdates; ++i) {
                if (Update(own[t], "{\"score\":" + std::to_string(i) + "}").status != 200) {
                    ++failures;
                }
                // Gives each thread its own range: thread 0 posts 1 to 50, thread 7 posts 351 to
                // 400.
                const int sharedScore = t * kUpdates + i;
                if (Update(shared, "{\"score\":" + std::to_string(sharedScore) + "}").status !=
                    200) {
                    ++failures;
                }
                if (i % 10 == 0 && Top(own[t], "all", "around", 5).status != 200) {
                    ++failures;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);

    const Reply all = Top(shared, "all", "normal", 20);
    ASSERT_EQ(all.status, 200);
    // The highest score posted is 8 * 50 = 400. Another thread may well post a lower one after it,
    // so this holds only if the server keeps the best score.
    EXPECT_EQ(all.json["currentUser"].value("score", 0), kThreads * kUpdates);
    ASSERT_EQ(all.json["top"].size(), static_cast<size_t>(kThreads + 1));
    for (const Player& player : own) {
        EXPECT_EQ(Top(player, "all", "normal", 0).json["currentUser"].value("score", 0), kUpdates);
    }
}

}  // namespace
}  // namespace server::testing_support
