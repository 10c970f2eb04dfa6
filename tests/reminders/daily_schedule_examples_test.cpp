// The daily schedule on a fixed clock (UTC pinned): the sessions it keeps, how it merges and
// ranks them, and the reminders it asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reminders/notification_daily_schedule.h"
#include "reminders_fixture.h"

namespace reminders_testing {
namespace {

using Packs::NotificationDailySchedule;
using SessionData = NotificationDailySchedule::SessionData;

// Used both for the sessions put in and for those expected afterwards; the date is not part of it.
struct Stored {
    std::string time;  // "HH:MM[:SS]"
    double minutes;
};
struct Fired {
    std::int32_t id;
    std::string at;  // "YYYY-MM-DDTHH:MM:SS"
};

// One row of the table: the stored sessions and the run going in, then what is expected after the
// last pause. All expected lists are compared exactly and in order, except the log lines, which
// only have to be present.
struct Example {
    const char* name;
    // Sessions already stored (from 2024-04-30); empty for a fresh install.
    std::vector<Stored> before;
    // The run's session: started at `start`, paused at each of `pauses` (on 2024-05-01). An
    // empty start: the run's session was cleared, the pause only schedules.
    std::string start;
    // Each pause is measured from the run's start: a start at 09:00 paused at 09:05 and 09:15
    // leaves one session of 15 minutes, not two.
    std::vector<std::string> pauses;
    // The most reminders asked for in one day. If fewer times qualify, the identifiers left over
    // are expected among the cancelled ones.
    int noticePerDay;
    // Minutes that chosen times must lie apart. With 120, 11:59 is dropped after 10:00 (119
    // minutes) and 13:00 is taken (180 minutes), although 11:59 ranks higher.
    int differentMin;
    // In storage order. On a fresh install two assumed sessions of 3 minutes, 12:30 and 20:30,
    // come before the run's own.
    std::vector<Stored> after;
    // Neighbouring sessions are summed under the time of the longest one: 20:30 (3), 21:00 (10)
    // and 21:45 (5) become 21:00 with 18 minutes. Equal lengths take the later time, and equal
    // totals are listed by the earlier time first.
    std::vector<std::string> top;  // "time of day=>length", best first
    // Identifiers count up from the setting's pushId, 100, in rank order and not in order of
    // firing time.
    std::vector<Fired> fired;
    std::vector<std::int32_t> cancelled;
    std::vector<std::string> logged;
};

// Five characters mean "HH:MM" and get seconds appended. The result is dereferenced unchecked, so
// the text must be a valid date and time.
std::int64_t Ticks(const std::string& day, const std::string& time) {
    const std::string full = time.size() == 5 ? time + ":00" : time;
    return *platform::ParseIsoDateTime(day + "T" + full);
}

std::int64_t Minutes(double m) {
    return static_cast<std::int64_t>(m * static_cast<double>(platform::kTicksPerMinute));
}

// Rows without a start isolate the ranking from the run's own session. Distances are taken within
// one day only: 23:30 and 00:10 are 40 minutes apart across midnight yet stay two entries, while
// 21:00 and 21:45, 45 minutes apart, merge and 11:59 and 13:00, 61 minutes apart, do not. A time
// already past at the pause moves to the next day, as 00:10 does for a pause at 12:00.
const std::vector<Example> kExamples = {
    {"FreshInstallFirstPauseAtTen",
     {},
     "09:55",
     {"10:00"},
     2,
     120,
     {{"12:30", 3}, {"20:30", 3}, {"09:55", 5}},
     {"09:55:00=>00:05:00", "12:30:00=>00:03:00", "20:30:00=>00:03:00"},
     // 09:55 is less than an hour ahead: tomorrow. 12:30 is 155 minutes from it: today.
     {{100, "2024-05-02T09:55:00"}, {101, "2024-05-01T12:30:00"}},
     {},
     {"NT Add Data: 05/01/2024 12:30:00=>00:03:00", "NT Add Data: 05/01/2024 20:30:00=>00:03:00",
      "NT Add Data: 05/01/2024 09:55:00=>00:05:00", "Session: 05/01/2024 09:55:00=>5",
      "Top: 09:55:00=>00:05:00", "Start Schedule: 05/02/2024 09:55:00",
      "Start Schedule: 05/01/2024 12:30:00"}},
    {"SixSessionsMergeIntoThree",
     {{"08:10", 15}, {"08:40", 20}, {"12:30", 3}, {"20:30", 3}, {"21:00", 10}, {"21:45", 5}},
     "",
     {"07:00"},
     2,
     120,
     {{"08:10", 15}, {"08:40", 20}, {"12:30", 3}, {"20:30", 3}, {"21:00", 10}, {"21:45", 5}},
     {"08:40:00=>00:35:00", "21:00:00=>00:18:00", "12:30:00=>00:03:00"},
     {{100, "2024-05-01T08:40:00"}, {101, "2024-05-01T21:00:00"}},
     {},
     {"Top: 08:40:00=>00:35:00", "Top: 21:00:00=>00:18:00", "Top: 12:30:00=>00:03:00"}},
    {"EqualLengthsMergeToTheLaterTime",
     {{"14:00", 10}, {"14:30", 10}},
     "",
     {"06:00"},
     2,
     120,
     {{"14:00", 10}, {"14:30", 10}},
     {"14:30:00=>00:20:00"},
     // One time only: the day's second identifier is cancelled, not left to fire.
     {{100, "2024-05-01T14:30:00"}},
     {101},
     {}},
    {"SecondPauseOfARunReplacesItsSession",
     {},
     "09:00",
     {"09:05", "09:15"},
     2,
     120,
     {{"12:30", 3}, {"20:30", 3}, {"09:00", 15}},
     {"09:00:00=>00:15:00", "12:30:00=>00:03:00", "20:30:00=>00:03:00"},
     {{100, "2024-05-02T09:00:00"}, {101, "2024-05-01T12:30:00"}},
     {},
     {"NT Add Data: 05/01/2024 09:00:00=>00:05:00",
      "NT Replace Data: 05/01/2024 09:00:00=>00:15:00"}},
    {"StartTenSecondsFromTheAssumedSessionReplacesIt",
     {},
     "12:30:05",
     {"12:40:05"},
     2,
     120,
     {{"12:30:05", 10}, {"20:30", 3}},
     {"12:30:05=>00:10:00", "20:30:00=>00:03:00"},
     {{100, "2024-05-02T12:30:05"}, {101, "2024-05-01T20:30:00"}},
     {},
     {"NT Replace Data: 05/01/2024 12:30:05=>00:10:00"}},
    {"NoWrapAtMidnight",
     {{"23:30", 5}, {"00:10", 4}},
     "",
     {"12:00"},
     2,
     120,
     {{"23:30", 5}, {"00:10", 4}},
     {"23:30:00=>00:05:00", "00:10:00=>00:04:00"},
     {{100, "2024-05-01T23:30:00"}, {101, "2024-05-02T00:10:00"}},
     {},
     {}},
    {"CandidateTooCloseIsSkipped",
     {{"10:00", 30}, {"11:59", 20}, {"13:00", 10}},
     "",
     {"06:00"},
     2,
     120,
     {{"10:00", 30}, {"11:59", 20}, {"13:00", 10}},
     {"10:00:00=>00:30:00", "11:59:00=>00:20:00", "13:00:00=>00:10:00"},
     {{100, "2024-05-01T10:00:00"}, {101, "2024-05-01T13:00:00"}},
     {},
     {}},
};

class DailyScheduleExamples : public RemindersTest,
                              public ::testing::WithParamInterface<Example> {};

// Stores the row's sessions, starts the component on a frozen clock, plays the pauses, then
// compares storage, ranking, platform requests and log.
TEST_P(DailyScheduleExamples, KeepsRanksAndSchedules) {
    const Example& ex = GetParam();
    const std::string today = "2024-05-01";
    auto sessions = Packs::MakeRecordList(NotificationDailySchedule::kSessionDataType);
    storage->SetData(NotificationDailySchedule::kSessionsKey, sessions);
    // Refills the list the storage was given, through the same handle, so it can be called again
    // after start-up. The records are dated the day before the run.
    auto fill = [&] {
        sessions->items.clear();
        for (const Stored& s : ex.before)
            sessions->items.push_back(Packs::MakeRecord(
                NotificationDailySchedule::kSessionDataType,
                std::pair{"time", Packs::StoredValue{Packs::DateTime{Ticks("2024-04-30", s.time),
                                                                     Packs::DateTimeKind::Local}}},
                std::pair{"length", Packs::StoredValue{Packs::Duration{Minutes(s.minutes)}}}));
    };
    fill();

    // Has to come before activation, since the frozen time becomes the start of the run's session.
    // Rows without a start use midnight.
    SetClock(today + "T" +
             (ex.start.empty() ? "00:00:00" : ex.start + (ex.start.size() == 5 ? ":00" : "")));
    engine::Entity* entity = world.CreateEntity("Reminders");
    // Kept inactive while the fields are set, so that the component's start-up sees them complete.
    entity->SetActive(false);
    auto* schedule = entity->AddComponent<NotificationDailySchedule>();
    schedule->dataStore.SetValue(storage);
    schedule->notificationManager = manager;
    auto* setting = world.CreateAsset<Packs::CustomNotificationSetting>("Setting");
    setting->pushId = 100;
    schedule->notificationSetting = setting;
    auto* slot = world.CreateAsset<Packs::NotificationDailyScheduleInstance>("Slot");
    schedule->instanceObject = slot;
    schedule->noticePerDay = ex.noticePerDay;
    schedule->differentMin = ex.differentMin;
    entity->SetActive(true);
    // Activation registers the component in the slot; the reset below goes through that slot.
    ASSERT_EQ(slot->Instance(), schedule);
    // The reset clears the run's session. The second fill makes the pause work on exactly the rows
    // of `before`, whatever start-up and the reset left in the list.
    if (ex.start.empty()) {
        slot->ResetNotice();
        fill();
    }

    for (const std::string& pause : ex.pauses) {
        // Cleared for each pause, so the checks see only the last one's requests. The log is kept,
        // which lets a row expect lines from an earlier pause.
        recorder->scheduled.clear();
        recorder->cancelled.clear();
        SetClock(today + "T" + (pause.size() == 5 ? pause + ":00" : pause));
        // Pausing stores the session and schedules; resuming at once makes the next pause a new
        // change of state.
        world.SetApplicationPaused(true);
        world.SetApplicationPaused(false);
    }

    std::vector<std::string> stored;
    // The remainder drops the date, because sessions from the day before and from today stand in
    // one list.
    for (const SessionData& s : schedule->StoredSessions())
        stored.push_back(platform::FormatDuration(s.time.ticks % platform::kTicksPerDay) + "=>" +
                         platform::FormatDuration(s.length.ticks));
    std::vector<std::string> expectedStored;
    for (const Stored& s : ex.after)
        expectedStored.push_back(
            platform::FormatDuration(Ticks(today, s.time) % platform::kTicksPerDay) + "=>" +
            platform::FormatDuration(Minutes(s.minutes)));
    EXPECT_EQ(stored, expectedStored);

    std::vector<std::string> top;
    for (const auto& [timeOfDay, length] : schedule->GetTopTimeOfDay())
        top.push_back(platform::FormatDuration(timeOfDay.ticks) + "=>" +
                      platform::FormatDuration(length.ticks));
    EXPECT_EQ(top, ex.top);

    std::vector<std::string> fired, expectedFired;
    for (const auto& s : recorder->scheduled) {
        fired.push_back(std::to_string(s.id) + "@" + platform::FormatIsoDateTime(s.fireTicks));
        // A request without a repeat fails here too, as an empty optional equals no number.
        EXPECT_EQ(s.repeatTicks, platform::kTicksPerDay);
        EXPECT_EQ(s.smallIcon, "icon_small_0");
        EXPECT_EQ(s.largeIcon, "icon_large_0");
    }
    for (const Fired& f : ex.fired)
        expectedFired.push_back(std::to_string(f.id) + "@" + f.at);
    EXPECT_EQ(fired, expectedFired);
    EXPECT_EQ(recorder->cancelled, ex.cancelled);
    for (const std::string& line : ex.logged)
        EXPECT_TRUE(log->Contains(core::LogLevel::Info, line)) << line;
}

// The row's name becomes the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, DailyScheduleExamples, ::testing::ValuesIn(kExamples),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace reminders_testing
