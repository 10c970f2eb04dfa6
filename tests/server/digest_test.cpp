/*
 * Checks the digest helpers against known values, the shape of random tokens, and the keys and end
 * times of the day and week periods. The period cases are plain data run through one loop, with
 * the time in milliseconds printed on failure.
 */
#include <gtest/gtest.h>

#include <set>

#include "server/core/digest.h"
#include "server/leaderboard/periods.h"

namespace server::leaderboard {
namespace {

TEST(DigestTest, KnownDigestsInLowerCaseHex) {
    // Lower case matters beyond looks: a request signature hashes the hex text of another digest,
    // so other letters would give another signature.
    EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(DigestTest, TokensAreLongHexAndNeverRepeat) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string token = RandomToken();
        // 64 hex digits stand for 32 bytes.
        ASSERT_EQ(token.size(), 64u);
        EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
        // insert() returns false in `second` when the token was seen before.
        EXPECT_TRUE(seen.insert(token).second);
    }
}

struct PeriodCase {
    int64_t millis;
    const char* day;
    const char* week;
    int64_t dayEndsAt;
    int64_t weekEndsAt;
};

TEST(PeriodsTest, UtcDayAndIsoWeekStartingMonday) {
    // A week is named by the date of its Monday, and an end time is the first millisecond after
    // the period. So 1716163200000 ends the week of 13 May and already belongs to the next. Time 0
    // is a Thursday: its week began on 29 December 1969 and ends four days later, at 4 * 86400000
    // = 345600000.
    const PeriodCase cases[] = {
        // Monday 00:00
        {1715558400000, "day:2024-05-13", "week:2024-05-13", 1715644800000, 1716163200000},
        // Friday noon
        {1715947200000, "day:2024-05-17", "week:2024-05-13", 1715990400000, 1716163200000},
        // last ms of Sunday
        {1716163199999, "day:2024-05-19", "week:2024-05-13", 1716163200000, 1716163200000},
        // next Monday
        {1716163200000, "day:2024-05-20", "week:2024-05-20", 1716249600000, 1716768000000},
        // week across the new year
        {1735718400000, "day:2025-01-01", "week:2024-12-30", 1735776000000, 1736121600000},
        {1709164800000, "day:2024-02-29", "week:2024-02-26", 1709251200000, 1709510400000},
        {0, "day:1970-01-01", "week:1969-12-29", 86400000, 345600000},
    };
    for (const PeriodCase& c : cases) {
        const PeriodKeys keys = PeriodKeysAt(c.millis);
        EXPECT_EQ(keys.day, c.day) << c.millis;
        EXPECT_EQ(keys.week, c.week) << c.millis;
        EXPECT_EQ(keys.dayEndsAt, c.dayEndsAt) << c.millis;
        EXPECT_EQ(keys.weekEndsAt, c.weekEndsAt) << c.millis;
    }
}

}  // namespace
}  // namespace server::leaderboard
