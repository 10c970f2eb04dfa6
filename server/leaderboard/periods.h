#pragma once

#include <cstdint>
#include <string>

namespace server::leaderboard {

// Keys of the tables a score lands in at a moment. "Today" is the UTC calendar day and
// "this week" the ISO week in UTC (Monday 00:00 to the next Monday 00:00), so every
// player sees the same boundaries whatever the device's time zone.
struct PeriodKeys {
    std::string day;   // "day:YYYY-MM-DD"
    std::string week;  // "week:YYYY-MM-DD", the Monday that starts the week
    // Unix milliseconds at which the day and the week end (the next midnight, the next Monday).
    int64_t dayEndsAt = 0;
    int64_t weekEndsAt = 0;
};

inline constexpr const char* kAllTimePeriod = "all";

PeriodKeys PeriodKeysAt(int64_t unixMillis);

}  // namespace server::leaderboard
