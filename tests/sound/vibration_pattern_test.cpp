/*
 * Steps a vibration pattern along a made-up clock and checks which pulses it hands out. A pattern
 * alternates waits and vibrations, starting with a wait, and each call to Due returns the pulses
 * that have come up since the last look. The tests choose the times themselves, so no real waiting
 * is involved.
 */
#include <gtest/gtest.h>

#include "platform/vibrator.h"

namespace {

using Pulse = platform::VibrationPattern::Pulse;
using Pattern = std::vector<std::int64_t>;

// Pulses handed out when the pattern is looked at every `stepMs` from 0 to `untilMs`.
std::vector<std::pair<std::int64_t, std::int64_t>> Walk(Pattern pattern, int repeat,
                                                        std::int64_t stepMs, std::int64_t untilMs,
                                                        std::int64_t maxPulse = 65535) {
    // The pattern starts at time 0, so the reported start times can be read as offsets into it.
    platform::VibrationPattern walk(std::move(pattern), repeat, 0);
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    for (std::int64_t now = 0; now <= untilMs; now += stepMs)
        for (Pulse p : walk.Due(now, maxPulse))
            out.emplace_back(p.atMs, p.milliseconds);
    return out;
}

TEST(VibrationPatternTest, WaitsAndVibratesInTurn) {
    using V = std::vector<std::pair<std::int64_t, std::int64_t>>;
    // The second pulse is due at 0 + 100 + 50 = 150. With steps of 16 it is first seen at 160, yet
    // it reports its planned start, so coarse looks do not add up to a drift.
    EXPECT_EQ(Walk({0, 100, 50, 200}, -1, 16, 2000), (V{{0, 100}, {150, 200}}));
    EXPECT_EQ(Walk({30, 40}, -1, 1, 200), (V{{30, 40}}));
    EXPECT_EQ(Walk({0, 0, 0, 70}, -1, 10, 100), (V{{0, 70}})) << "no pulse of no length";
}

TEST(VibrationPatternTest, RepeatGoesBackToItsIndexUntilCancelled) {
    platform::VibrationPattern walk({10, 20, 30}, 1, 1000);
    std::vector<std::int64_t> starts;
    for (std::int64_t now = 1000; now <= 1200; now += 5)
        for (Pulse p : walk.Due(now, 65535)) {
            EXPECT_EQ(p.milliseconds, 20);
            starts.push_back(p.atMs);
        }
    // First 10 ms of wait, then vibrate 20 / wait 30 from index 1 for ever.
    EXPECT_EQ(starts, (std::vector<std::int64_t>{1010, 1060, 1110, 1160}));
    EXPECT_FALSE(walk.Ended());
}

TEST(VibrationPatternTest, LongVibrationsComeInPiecesTheDeviceTakes) {
    using V = std::vector<std::pair<std::int64_t, std::int64_t>>;
    // With a limit of 100 per pulse, 250 splits into 100, 100 and 50, each starting where the one
    // before ends.
    EXPECT_EQ(Walk({0, 250}, -1, 10, 400, 100), (V{{0, 100}, {100, 100}, {200, 50}}));
}

TEST(VibrationPatternTest, ALateLookPlaysWhatIsDueButNotWhatIsLongOver) {
    // The pulses run from 0 to 50 and from 5050 to 5100. A look at 40 still falls inside the
    // first; one at 60000 is far past the second.
    platform::VibrationPattern walk({0, 50, 5000, 50}, -1, 0);
    std::vector<Pulse> late = walk.Due(40, 65535);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].milliseconds, 50) << "the full length, even when looked at late";
    EXPECT_TRUE(walk.Due(60000, 65535).empty()) << "after a long stall the rest is dropped";
    EXPECT_TRUE(walk.Ended());
}

}  // namespace
