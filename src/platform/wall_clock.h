#pragma once
// The wall clock the game reads for dates and times of day. Dates are kept as the saves keep
// them: 100-nanosecond ticks since 0001-01-01 00:00 of the local wall clock. Tests freeze the
// clock; the --clock flag of the game and the reminder agent starts it at a given local time.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

class WallClock {
  public:
    // Now on the local wall clock, in ticks.
    static std::int64_t LocalTicks();
    // Now as Unix time in nanoseconds, for timestamps that leave the machine.
    static std::int64_t UnixNanos();

    // Stands still at `localTicks` until moved on or reset (tests).
    static void Freeze(std::int64_t localTicks);
    // Moves the clock on by `ticks`, frozen or not.
    static void Advance(std::int64_t ticks);
    // Runs from `localTicks` on at the pace of the system clock.
    static void StartAt(std::int64_t localTicks);
    // Back to the system clock.
    static void Reset();
};

// Conversions in the current time zone (TZ). A local time that a daylight-saving change skips
// is read as the system's mktime reads it.
std::int64_t LocalTicksFromUnixNanos(std::int64_t unixNanos);
std::int64_t UnixNanosFromLocalTicks(std::int64_t localTicks);

struct CivilTime {
    int year = 1, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    std::int64_t subsecondTicks = 0;
};
CivilTime CivilFromTicks(std::int64_t ticks);
std::int64_t TicksFromCivil(const CivilTime& civil);

// "05/01/2024 12:30:00": month/day/year and a 24-hour clock, whatever the locale.
std::string FormatDateTime(std::int64_t ticks);
// "2024-05-01T12:30:00", as files and the command line write a date-time.
std::string FormatIsoDateTime(std::int64_t ticks);
// A duration as hours:minutes:seconds with days and a fraction only when present:
// "00:03:00", "1.02:00:00", "-00:00:05", "00:00:01.5000000".
std::string FormatDuration(std::int64_t ticks);
// "2024-05-01T10:00:00", "2024-05-01 10:00:00" or "2024-05-01T10:00"; nullopt otherwise.
std::optional<std::int64_t> ParseIsoDateTime(std::string_view text);

}  // namespace platform
