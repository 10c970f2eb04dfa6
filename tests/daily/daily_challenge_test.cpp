// The daily challenge's calendar: which texts are dates, which board a day gets, and the
// run of days won in a row.
#include <gtest/gtest.h>

#include <set>

#include "daily/daily_challenge.h"

namespace {

using daily::Date;
using daily::ParseDate;

TEST(DailyChallengeTest, OnlyARealCalendarDayIsADate) {
    struct Case {
        const char* text;
        bool valid;
    };
    // 2100 is divisible by 100 but not by 400, so it has no 29 February, while 2000 has one.
    // 1969-12-31 is a real day but lies before the epoch and is refused. The text must match the
    // form exactly, without a sign, a missing zero or a trailing space.
    for (const Case& c :
         {Case{"2026-12-24", true}, Case{"2024-02-29", true}, Case{"2025-02-29", false},
          Case{"1969-12-31", false}, Case{"2100-02-29", false}, Case{"2000-02-29", true},
          Case{"2026-13-01", false}, Case{"2026-04-31", false}, Case{"2026-00-10", false},
          Case{"2026-1-10", false}, Case{"2026-01-10 ", false}, Case{"2026/01/10", false},
          Case{"+026-01-10", false}, Case{"", false}}) {
        const auto d = ParseDate(c.text);
        EXPECT_EQ(d.has_value(), c.valid) << c.text;
        if (d) {
            // An accepted text must come back unchanged from the formatter.
            EXPECT_EQ(daily::FormatDate(*d), c.text);
        }
    }
}

TEST(DailyChallengeTest, DaysCountFromTheEpochInUtc) {
    EXPECT_EQ(daily::DayNumber({1970, 1, 1}), 0);
    // Thirty years of 365 days are 10950, the seven leap days from 1972 to 1996 make 10957, and
    // January and February 2000 add 31 + 29 = 60.
    EXPECT_EQ(daily::DayNumber({2000, 3, 1}), 11017);
    EXPECT_EQ(daily::DayNumber({2026, 12, 24}), 20811);
    using namespace std::chrono;
    // 2026-12-24 23:59:59 UTC is still the 24th, whatever the machine's zone.
    const sys_seconds late = sys_days{year{2026} / 12 / 24} + hours{23} + minutes{59} + seconds{59};
    EXPECT_EQ(daily::DateOf(late), (Date{2026, 12, 24}));
}

TEST(DailyChallengeTest, EachDayHasOneBoardAndNeighbouringDaysDiffer) {
    std::set<int> levels;
    std::set<std::uint64_t> seeds;
    for (int day = 1; day <= 28; ++day) {
        const Date d{2027, 2, day};
        // First level 10 and a count of 50 allow the indices 10 to 59.
        const daily::DailyBoard b = daily::BoardOf(d, 10, 50);
        EXPECT_EQ(b.levelIndex, daily::BoardOf(d, 10, 50).levelIndex);
        EXPECT_EQ(b.seed, daily::BoardOf(d, 10, 50).seed);
        EXPECT_GE(b.levelIndex, 10);
        EXPECT_LT(b.levelIndex, 60);
        levels.insert(b.levelIndex);
        seeds.insert(b.seed);
    }
    // Days may share a level, so only a good spread is asked for, but each of the 28 seeds must
    // differ.
    EXPECT_GT(levels.size(), 15u);
    EXPECT_EQ(seeds.size(), 28u);
}

TEST(DailyChallengeTest, TheRunCountsDaysWonInARow) {
    struct Case {
        const char* what;
        std::vector<Date> wins;
        Date today;
        // The streak is the run ending at the last win and best is the longest so far. The
        // standing is the run as seen today: it still holds the day after the last win but is 0
        // after two days, though the stored streak stays 2.
        int streak, best, standing;
    };
    for (const Case& c : {
             Case{"none", {}, {2026, 1, 1}, 0, 0, 0},
             Case{
                 "three days", {{2026, 1, 30}, {2026, 1, 31}, {2026, 2, 1}}, {2026, 2, 1}, 3, 3, 3},
             Case{"twice a day", {{2026, 1, 1}, {2026, 1, 1}, {2026, 1, 2}}, {2026, 1, 3}, 2, 2, 2},
             Case{"a gap", {{2026, 1, 1}, {2026, 1, 2}, {2026, 1, 4}}, {2026, 1, 4}, 1, 2, 1},
             Case{"a day missed since", {{2026, 1, 1}, {2026, 1, 2}}, {2026, 1, 4}, 2, 2, 0},
             Case{"over the year's end", {{2025, 12, 31}, {2026, 1, 1}}, {2026, 1, 1}, 2, 2, 2},
         }) {
        daily::DailyStreak s;
        // A second win on the same day adds nothing, and a win after a gap starts again at 1.
        for (const Date& d : c.wins)
            s.RecordWin(d);
        EXPECT_EQ(s.streak, c.streak) << c.what;
        EXPECT_EQ(s.best, c.best) << c.what;
        EXPECT_EQ(s.StreakOn(c.today), c.standing) << c.what;
    }
}

}  // namespace
