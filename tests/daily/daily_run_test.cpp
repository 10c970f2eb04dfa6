// The daily run's configuration: what it keeps apart from the levels and what it fixes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "daily/daily_run.h"

namespace {

using nlohmann::json;

TEST(DailyRunTest, KeepsTheDayApartAndFixesItsBoard) {
    struct Case {
        const char* what;
        json config;
        const char* app;
        // The range the board is expected to come from. With nothing configured it must be the
        // default of 20 and 60.
        int firstLevel, levelCount;
    };
    for (const Case& c : {
             Case{"shipped sections",
                  json{{"server", {{"appName", "tiletrio"}}},
                       {"solver", {{"winnableDeals", false}}},
                       {"storage", {{"progressFile", "progress.dat"}}},
                       {"daily", {{"firstLevel", 20}, {"levelCount", 60}}}},
                  "tiletrio-daily", 20, 60},
             Case{"another app and range",
                  json{{"server", {{"appName", "trio"}}},
                       {"daily", {{"firstLevel", 0}, {"levelCount", 5}}}},
                  "trio-daily", 0, 5},
             Case{"nothing configured", json::object(), "tiletrio-daily", 20, 60},
         }) {
        // ApplyDailyRun changes the configuration in place, so each case works on a copy.
        json config = c.config;
        const daily::Date day{2027, 2, 7};
        daily::ApplyDailyRun(config, day);
        // Worked out from the expected range and not from the configuration, so a range that was
        // ignored or misread would show up in the level below.
        const daily::DailyBoard board = daily::BoardOf(day, c.firstLevel, c.levelCount);
        EXPECT_EQ(config["storage"]["progressFile"], "daily-2027-02-07.dat") << c.what;
        // The suffix is added to the configured name, so "trio" becomes "trio-daily".
        EXPECT_EQ(config["server"]["appName"], c.app) << c.what;
        EXPECT_EQ(config["flow"]["chosenLevel"], board.levelIndex) << c.what;
        EXPECT_EQ(config["flow"]["dealSeed"], board.seed) << c.what;
        // The first case configures false here, so this also shows that the daily run overrides
        // the setting.
        EXPECT_EQ(config["solver"]["winnableDeals"], true) << c.what;
        EXPECT_EQ(config["daily"]["active"], true) << c.what;
        EXPECT_EQ(config["daily"]["date"], "2027-02-07") << c.what;
    }
}

TEST(DailyRunTest, EachDayHasItsOwnProgressFile) {
    // Neighbouring days must not share a file, and neither may use the levels' own progress.dat.
    EXPECT_NE(daily::ProgressFileOf({2027, 2, 7}), daily::ProgressFileOf({2027, 2, 8}));
    EXPECT_NE(daily::ProgressFileOf({2027, 2, 7}), "progress.dat");
}

}  // namespace
