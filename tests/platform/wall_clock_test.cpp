// The wall clock's text forms and conversions, in pinned time zones.
#include "platform/wall_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

using platform::kTicksPerSecond;

// Switches TZ for one scope. The C library caches the zone, so tzset() has to follow each change
// of the variable. The destructor also resets the wall clock, so that a time frozen inside the
// scope doesn't reach the next test.
class TimeZone {
  public:
    explicit TimeZone(const char* zone) {
        // Copied into a string at once, because setenv may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        platform::WallClock::Reset();
    }

  private:
    // Empty when TZ was not set at all, which is restored by unsetting it, not by setting an empty
    // value.
    std::optional<std::string> old_;
};

TEST(WallClock, TextForms) {
    const std::int64_t t = *platform::ParseIsoDateTime("2024-05-01T09:05:03");
    EXPECT_EQ(platform::FormatDateTime(t), "05/01/2024 09:05:03");
    EXPECT_EQ(platform::FormatIsoDateTime(t), "2024-05-01T09:05:03");
    // The storages' own epoch: 0001-01-01 is tick 0.
    EXPECT_EQ(*platform::ParseIsoDateTime("0001-01-01T00:00:00"), 0);
    // A space may stand for the T, and the seconds may be left out. The number is 719,162 days of
    // 864,000,000,000 ticks each.
    EXPECT_EQ(*platform::ParseIsoDateTime("1970-01-01 00:00"), 621355968000000000);

    const std::pair<std::int64_t, const char*> durations[] = {
        {3 * platform::kTicksPerMinute, "00:03:00"},
        {platform::kTicksPerDay + 2 * platform::kTicksPerHour, "1.02:00:00"},
        {-5 * kTicksPerSecond, "-00:00:05"},
        {kTicksPerSecond + kTicksPerSecond / 2, "00:00:01.5000000"},
        {0, "00:00:00"},
    };
    // Days and the seven-digit fraction show up only when they are not zero, and a negative length
    // has one sign in front.
    for (const auto& [ticks, text] : durations)
        EXPECT_EQ(platform::FormatDuration(ticks), text);
}

TEST(WallClock, ParsesOnlyRealDates) {
    // In turn: no such day, no such month, no time, no date, hour 24, a zone suffix and a wrong
    // separator.
    for (const char* bad : {"2024-02-30T10:00:00", "2024-13-01T10:00", "2024-05-01", "10:00",
                            "2024-05-01T24:00", "2024-05-01T10:00:00Z", "2024-05-01X10:00"})
        EXPECT_FALSE(platform::ParseIsoDateTime(bad)) << bad;
    EXPECT_TRUE(platform::ParseIsoDateTime("2024-02-29T10:00"));
}

TEST(WallClock, LocalTimeFollowsTheZone) {
    const std::int64_t unixNanos = 1714557300LL * 1'000'000'000;  // 2024-05-01 09:55:00 UTC
    {
        TimeZone utc("UTC");
        EXPECT_EQ(platform::FormatIsoDateTime(platform::LocalTicksFromUnixNanos(unixNanos)),
                  "2024-05-01T09:55:00");
    }
    {
        // POSIX zone strings count hours west of UTC as positive, so the minus sign means east.
        TimeZone east("TTT-02");  // two hours ahead of UTC
        const std::int64_t local = platform::LocalTicksFromUnixNanos(unixNanos);
        EXPECT_EQ(platform::FormatIsoDateTime(local), "2024-05-01T11:55:00");
        // The way back has to apply the same zone offset, 11:55 local to 09:55 UTC.
        EXPECT_EQ(platform::UnixNanosFromLocalTicks(local), unixNanos);
    }
}

TEST(WallClock, FrozenStartedAndReset) {
    // In UTC the local ticks and the Unix time describe the same clock reading, which the
    // UnixNanos check below needs.
    TimeZone utc("UTC");
    const std::int64_t at = *platform::ParseIsoDateTime("2024-05-01T09:55:00");
    platform::WallClock::Freeze(at);
    EXPECT_EQ(platform::WallClock::LocalTicks(), at);
    EXPECT_EQ(platform::WallClock::UnixNanos(), 1714557300LL * 1'000'000'000);
    platform::WallClock::Advance(90 * kTicksPerSecond);
    EXPECT_EQ(platform::FormatIsoDateTime(platform::WallClock::LocalTicks()),
              "2024-05-01T09:56:30");

    // Unlike Freeze, this clock runs on from the given time, so the test allows up to a minute for
    // a slow machine.
    platform::WallClock::StartAt(at);
    const std::int64_t running = platform::WallClock::LocalTicks() - at;
    EXPECT_GE(running, 0);
    EXPECT_LT(running, 60 * kTicksPerSecond);

    // Back on real time, which is later than the sample date.
    platform::WallClock::Reset();
    EXPECT_GT(platform::WallClock::LocalTicks(), at);
}

}  // namespace
