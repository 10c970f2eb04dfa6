#pragma once
// The daily challenge's calendar: one board per UTC day, the same for every player, chosen
// from the date alone (a level and a deal seed), and the run of days won in a row.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace daily {

struct Date {
    int year = 1970, month = 1, day = 1;
    bool operator==(const Date&) const = default;
};

// "YYYY-MM-DD" exactly, a real calendar day from 1970 on; nothing else is a date.
std::optional<Date> ParseDate(const std::string& text);
std::string FormatDate(const Date& date);
Date DateOf(std::chrono::system_clock::time_point when);  // the UTC calendar day
long long DayNumber(const Date& date);                    // days since 1970-01-01

struct DailyBoard {
    int levelIndex = 0;      // zero-based, within [firstLevel, firstLevel + levelCount)
    std::uint64_t seed = 0;  // the deal's seed
};
DailyBoard BoardOf(const Date& date, int firstLevel, int levelCount);

// Days won in a row: a win the day after the last one adds to the run, a second win on the
// same day changes nothing, and a gap starts the run again at one.
struct DailyStreak {
    long long lastDay = -1;  // DayNumber of the last day won, -1 before any
    int streak = 0;
    int best = 0;
    void RecordWin(const Date& date);
    // The run as it stands on `today`: broken once a whole day has passed unplayed.
    int StreakOn(const Date& today) const;
};

}  // namespace daily
