/*
 * Finds the UTC day of an instant and the Monday that starts its week, and derives both the table
 * keys and the end times from these two dates.
 */
#include "server/leaderboard/periods.h"

#include <chrono>
#include <cstdio>

namespace server::leaderboard {
namespace {

std::string DateText(const char* prefix, std::chrono::sys_days day) {
    const std::chrono::year_month_day ymd{day};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%04d-%02u-%02u", prefix, static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return buffer;
}

}  // namespace

PeriodKeys PeriodKeysAt(int64_t unixMillis) {
    using namespace std::chrono;
    // Rounds down for times before 1970 too, where a cast would round towards zero.
    const sys_days day = floor<days>(sys_time<milliseconds>{milliseconds{unixMillis}});
    const weekday wd{day};
    // Weekday differences run from 0 to 6, so a Sunday goes back six days and a Monday stays.
    const sys_days monday = day - (wd - Monday);
    const auto endOf = [](sys_days next) {
        return duration_cast<milliseconds>(next.time_since_epoch()).count();
    };
    return {DateText("day:", day), DateText("week:", monday), endOf(day + days{1}),
            endOf(monday + days{7})};
}

}  // namespace server::leaderboard
