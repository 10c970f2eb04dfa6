/*
 * Reduces a date to a day count and derives everything else from that count. BoardOf hashes it
 * into a level and a seed, and DailyStreak compares counts to tell the next day from a gap. The
 * functions keep no state, so the same date and level range give the same board.
 */
#include "daily/daily_challenge.h"

#include <algorithm>
#include <cstdio>

namespace daily {

namespace {

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysIn(int y, int m) {
    // The month must already be 1 to 12; ParseDate tests that before it calls here.
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// A 64-bit mix (splitmix64's finaliser): neighbouring days get unrelated boards.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

std::optional<Date> ParseDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    // With only digits left, stoi cannot throw, nor let a sign or a space through.
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    Date d;
    d.year = std::stoi(text.substr(0, 4));
    d.month = std::stoi(text.substr(5, 2));
    d.day = std::stoi(text.substr(8, 2));
    if (d.year < 1970 || d.month < 1 || d.month > 12 || d.day < 1 ||
        d.day > DaysIn(d.year, d.month))
        return std::nullopt;
    return d;
}

std::string FormatDate(const Date& d) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buffer;
}

// Days from the civil calendar (proleptic Gregorian), after H. Hinnant's algorithm.
long long DayNumber(const Date& d) {
    // The year is taken to start in March, which puts the leap day at its very end, so January and
    // February belong to the year before.
    const int y = d.year - (d.month <= 2 ? 1 : 0);
    const int era = y / 400;
    const int yoe = y - era * 400;
    const int mp = (d.month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + d.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, era is 4 and doe is 135080, so 584388 + 135080 - 719468 gives 0.
    return static_cast<long long>(era) * 146097 + doe - 719468;
}

Date DateOf(std::chrono::system_clock::time_point when) {
    const auto days = std::chrono::floor<std::chrono::days>(when);
    const std::chrono::year_month_day ymd{days};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

DailyBoard BoardOf(const Date& date, int firstLevel, int levelCount) {
    const std::uint64_t h = Mix(static_cast<std::uint64_t>(DayNumber(date)));
    DailyBoard b;
    // A count of zero or less is taken as one, which avoids dividing by zero and yields
    // firstLevel.
    b.levelIndex =
        firstLevel + static_cast<int>(h % static_cast<std::uint64_t>(std::max(levelCount, 1)));
    // Mixed again so that the seed does not simply repeat the bits that chose the level.
    b.seed = Mix(h) & 0x7FFFFFFFull;  // fits every seed the game takes
    return b;
}

void DailyStreak::RecordWin(const Date& date) {
    const long long day = DayNumber(date);
    if (day == lastDay)
        return;
    // After a run of 3 ending on day 100, a win on day 101 makes it 4, and one on day 103 makes it
    // 1.
    streak = lastDay >= 0 && day == lastDay + 1 ? streak + 1 : 1;
    lastDay = day;
    best = std::max(best, streak);
}

int DailyStreak::StreakOn(const Date& today) const {
    const long long day = DayNumber(today);
    // Yesterday's run still stands, as today's board can yet be won.
    return lastDay >= 0 && (day == lastDay || day == lastDay + 1) ? streak : 0;
}

}  // namespace daily
