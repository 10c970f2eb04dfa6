/*
 * Tells the time from the system clock, from a frozen moment or from the system clock plus a
 * shift, and converts between Unix nanoseconds, local ticks and calendar fields. The chosen mode
 * and its offset are shared by the whole process. UnixNanos applies the mode and LocalTicks
 * converts its answer, so both views agree on the moment. Local time enters and leaves through
 * localtime_r and mktime; the calendar arithmetic, formatting and parsing work on ticks alone and
 * know no time zone.
 */
#include "platform/wall_clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include <fmt/format.h>

namespace platform {

namespace {

constexpr std::int64_t kUnixEpochTicks = 621355968000000000;  // 1970-01-01 00:00
constexpr std::int64_t kNanosPerTick = 100;

enum class Mode { System, Frozen, Shifted };
// frozenUnixNanos counts only in Frozen mode and shiftNanos only in Shifted mode.
Mode mode = Mode::System;
std::int64_t frozenUnixNanos = 0;
std::int64_t shiftNanos = 0;

std::int64_t SystemUnixNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so a leap day falls at the end of its year and January and
    // February belong to the year before. For 1970-01-01 that gives y 1969, era 4, yoe 369, doy
    // 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March as 0, so 10 and 11 are January and February, and the year gets
    // its 1 back below.
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

// Rounds down where plain division rounds towards zero: -1 by 10 gives -1, not 0. Moments before
// 1970 thus keep a remainder that is not negative.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

std::int64_t WallClock::UnixNanos() {
    switch (mode) {
        case Mode::Frozen:
            return frozenUnixNanos;
        case Mode::Shifted:
            return SystemUnixNanos() + shiftNanos;
        case Mode::System:
            break;
    }
    return SystemUnixNanos();
}

std::int64_t WallClock::LocalTicks() {
    return LocalTicksFromUnixNanos(UnixNanos());
}

void WallClock::Freeze(std::int64_t localTicks) {
    mode = Mode::Frozen;
    frozenUnixNanos = UnixNanosFromLocalTicks(localTicks);
}

// A frozen clock stays frozen at the later moment, while a running one keeps running with the
// shift added to any earlier one. The step is elapsed time, so across a daylight-saving change the
// local reading moves by a different amount.
void WallClock::Advance(std::int64_t ticks) {
    if (mode == Mode::Frozen)
        frozenUnixNanos += ticks * kNanosPerTick;
    else {
        if (mode == Mode::System)
            shiftNanos = 0;
        mode = Mode::Shifted;
        shiftNanos += ticks * kNanosPerTick;
    }
}

void WallClock::StartAt(std::int64_t localTicks) {
    mode = Mode::Shifted;
    // The shift is taken against the system clock once, here; from then on UnixNanos adds it to
    // each fresh reading.
    shiftNanos = UnixNanosFromLocalTicks(localTicks) - SystemUnixNanos();
}

void WallClock::Reset() {
    mode = Mode::System;
    shiftNanos = 0;
}

std::int64_t LocalTicksFromUnixNanos(std::int64_t unixNanos) {
    const std::int64_t seconds = FloorDiv(unixNanos, 1'000'000'000);
    const std::int64_t rest = unixNanos - seconds * 1'000'000'000;
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_gmtoff is the zone's offset in seconds east of UTC at this very moment, daylight saving
    // included. Nanoseconds short of a full tick are dropped.
    return kUnixEpochTicks + (seconds + local.tm_gmtoff) * kTicksPerSecond + rest / kNanosPerTick;
}

std::int64_t UnixNanosFromLocalTicks(std::int64_t localTicks) {
    const CivilTime c = CivilFromTicks(localTicks);
    std::tm local{};
    local.tm_year = c.year - 1900;
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    local.tm_hour = c.hour;
    local.tm_min = c.minute;
    local.tm_sec = c.second;
    // -1 leaves it to mktime to find out whether daylight saving applies on that date.
    local.tm_isdst = -1;
    const std::time_t t = mktime(&local);
    // mktime knows whole seconds only, so the part below a second is added back here.
    return static_cast<std::int64_t>(t) * 1'000'000'000 + c.subsecondTicks * kNanosPerTick;
}

CivilTime CivilFromTicks(std::int64_t ticks) {
    const std::int64_t sinceUnix = ticks - kUnixEpochTicks;
    // Rounding down keeps inDay between 0 and one tick short of a day. One tick before 1970 is day
    // -1 and comes out as 1969-12-31 23:59:59 with 9999999 subsecond ticks.
    const std::int64_t days = FloorDiv(sinceUnix, kTicksPerDay);
    std::int64_t inDay = sinceUnix - days * kTicksPerDay;
    CivilTime c;
    CivilFromDays(days, c.year, c.month, c.day);
    c.hour = static_cast<int>(inDay / kTicksPerHour);
    inDay %= kTicksPerHour;
    c.minute = static_cast<int>(inDay / kTicksPerMinute);
    inDay %= kTicksPerMinute;
    c.second = static_cast<int>(inDay / kTicksPerSecond);
    c.subsecondTicks = inDay % kTicksPerSecond;
    return c;
}

// Does not check the fields: a day past the month's end runs on into the next month, so 31 April
// gives the ticks of 1 May. ParseIsoDateTime relies on this to find such dates.
std::int64_t TicksFromCivil(const CivilTime& c) {
    const std::int64_t days =
        DaysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day));
    return kUnixEpochTicks + days * kTicksPerDay + c.hour * kTicksPerHour +
           c.minute * kTicksPerMinute + c.second * kTicksPerSecond + c.subsecondTicks;
}

std::string FormatDateTime(std::int64_t ticks) {
    const CivilTime c = CivilFromTicks(ticks);
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", c.month, c.day, c.year, c.hour,
                       c.minute, c.second);
}

std::string FormatIsoDateTime(std::int64_t ticks) {
    const CivilTime c = CivilFromTicks(ticks);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", c.year, c.month, c.day, c.hour,
                       c.minute, c.second);
}

std::string FormatDuration(std::int64_t ticks) {
    const bool negative = ticks < 0;
    // The magnitude as unsigned, so the most negative count has one too.
    std::uint64_t t = negative ? 0 - static_cast<std::uint64_t>(ticks) : ticks;
    const std::uint64_t days = t / kTicksPerDay;
    t %= kTicksPerDay;
    const std::uint64_t hours = t / kTicksPerHour;
    t %= kTicksPerHour;
    const std::uint64_t minutes = t / kTicksPerMinute;
    t %= kTicksPerMinute;
    const std::uint64_t seconds = t / kTicksPerSecond;
    const std::uint64_t fraction = t % kTicksPerSecond;
    std::string out = negative ? "-" : "";
    if (days > 0)
        out += fmt::format("{}.", days);
    out += fmt::format("{:02}:{:02}:{:02}", hours, minutes, seconds);
    // A tick is a ten-millionth of a second, so seven digits with leading zeros show it exactly:
    // one tick is ".0000001".
    if (fraction > 0)
        out += fmt::format(".{:07}", fraction);
    return out;
}

std::optional<std::int64_t> ParseIsoDateTime(std::string_view text) {
    CivilTime c;
    char separator = 0;
    int consumed = 0;
    // sscanf needs a terminated string, which a string_view does not promise.
    const std::string owned(text);
    const int fields = std::sscanf(owned.c_str(), "%4d-%2d-%2d%c%2d:%2d%n", &c.year, &c.month,
                                   &c.day, &separator, &c.hour, &c.minute, &consumed);
    // %n stores how far the scan got but is not counted, so a full match is 6. %c skips no blanks,
    // which lets a space arrive as the separator.
    if (fields != 6 || (separator != 'T' && separator != ' '))
        return std::nullopt;
    std::string_view rest = text.substr(static_cast<std::size_t>(consumed));
    if (!rest.empty()) {
        int more = 0;
        const std::string tail(rest);
        // What follows the minutes must be the seconds and nothing else: ":30Z" stops after 3 of 4
        // characters and is refused. Without a tail the seconds stay 0.
        if (std::sscanf(tail.c_str(), ":%2d%n", &c.second, &more) != 1 ||
            static_cast<std::size_t>(more) != tail.size())
            return std::nullopt;
    }
    // %2d also takes a sign, so the lower bounds are needed as well.
    if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > 31 || c.hour > 23 || c.minute > 59 ||
        c.second > 59 || c.hour < 0 || c.minute < 0 || c.second < 0 || c.year < 1)
        return std::nullopt;
    const std::int64_t ticks = TicksFromCivil(c);
    // 31 April and the like come back as another date.
    const CivilTime back = CivilFromTicks(ticks);
    if (back.day != c.day || back.month != c.month)
        return std::nullopt;
    return ticks;
}

}  // namespace platform
