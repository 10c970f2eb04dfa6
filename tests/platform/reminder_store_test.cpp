// The reminders file, the agent that delivers it without a notification service, and the
// agent's autostart entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/data_folder.h"
#include "platform/file_io.h"
#include "platform/reminder_agent.h"
#include "platform/reminder_autostart.h"
#include "platform/reminder_store.h"
#include "platform/wall_clock.h"
#include "test_support.h"

namespace {

using platform::ReminderStore;
using platform::ScheduledReminder;

// `fire` has to be a valid ISO date and time, since the parse result is dereferenced unchecked.
// The title carries the id, so a mix-up of reminders shows.
ScheduledReminder Reminder(std::int32_t id, const char* fire, std::int64_t repeat = 0) {
    ScheduledReminder r;
    r.id = id;
    r.title = "title " + std::to_string(id);
    r.text = "text";
    r.fireTicks = *platform::ParseIsoDateTime(fire);
    r.repeatTicks = repeat;
    return r;
}

// Adds or replaces: any reminder with the same id is erased before the new one is appended, within
// a single Update(). The one-per-id rule in these tests comes from this erase.
bool Put(ReminderStore& store, ScheduledReminder r) {
    return store.Update([&](std::vector<ScheduledReminder>& all) {
        std::erase_if(all, [&](const auto& o) { return o.id == r.id; });
        all.push_back(r);
        return true;
    });
}

TEST(ReminderStore, KeepsOnePerIdentifierInOrder) {
    platform_test::TempFolder folder;
    ReminderStore store(folder.Path() / "reminders.json");
    EXPECT_TRUE(store.Read().empty());
    ASSERT_TRUE(Put(store, Reminder(101, "2024-05-01T20:30:00", platform::kTicksPerDay)));
    ASSERT_TRUE(Put(store, Reminder(100, "2024-05-01T12:30:00")));
    // Replaces the first 101 with a later time, so the list ends as 100 and 101, the latter firing
    // on 2 May.
    ASSERT_TRUE(Put(store, Reminder(101, "2024-05-02T08:00:00", platform::kTicksPerDay)));
    const auto all = store.Read();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].id, 100);
    EXPECT_EQ(all[1].id, 101);
    EXPECT_EQ(platform::FormatIsoDateTime(all[1].fireTicks), "2024-05-02T08:00:00");
    EXPECT_EQ(all[1].repeatTicks, platform::kTicksPerDay);
    EXPECT_EQ(all[1].title, "title 101");
}

TEST(ReminderStore, ADamagedFileReadsAsEmptyAndSaysSo) {
    platform_test::TempFolder folder;
    ASSERT_TRUE(platform::AtomicWriteFile(folder.Path() / "reminders.json", "[1,2"));
    ReminderStore store(folder.Path() / "reminders.json");
    std::string error;
    EXPECT_TRUE(store.Read(&error).empty());
    // The optional out parameter is how a caller tells a damaged file from an empty list, since
    // both read as no reminders.
    EXPECT_NE(error, "");
    // The next change starts a sound file.
    ASSERT_TRUE(Put(store, Reminder(100, "2024-05-01T12:30:00")));
    EXPECT_EQ(store.Read().size(), 1u);
}

TEST(ReminderAgent, WithoutANotificationServiceEverythingStaysDue) {
    platform_test::TempFolder folder;
    // Points at a socket that does not exist and is set before the bus object is created, so a
    // real desktop session on the machine is not used.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    ReminderStore store(folder.Path() / "reminders.json");
    Put(store, Reminder(100, "2024-05-01T12:30:00", platform::kTicksPerDay));
    Put(store, Reminder(101, "2024-05-01T20:30:00", platform::kTicksPerDay));
    platform::NotificationBus bus;
    EXPECT_FALSE(bus.Connected());
    // At 13:00 only reminder 100, due at 12:30, has come up; 101 waits until 20:30. That is why
    // one failure is expected below and not two.
    const auto report = platform::DeliverDueReminders(
        store, bus, *platform::ParseIsoDateTime("2024-05-01T13:00:00"));
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_TRUE(report.posted.empty());
    EXPECT_EQ(report.failed, 1);
    EXPECT_NE(report.error, "");
    // The next time is still 12:30, already past: a repeating reminder does not move on by a day
    // when it could not be posted, so a later run can try again.
    EXPECT_EQ(platform::FormatIsoDateTime(*report.nextFireTicks), "2024-05-01T12:30:00");
    // The same holds for the stored file, not just for the report.
    EXPECT_EQ(platform::FormatIsoDateTime(store.Read()[0].fireTicks), "2024-05-01T12:30:00");
}

TEST(ReminderAutostart, ExecQuotesWhatTheDesktopWouldSplit) {
    // Plain arguments stay bare. A space or a reserved character brings double quotes, inside
    // which $ and " get a backslash. A percent sign is doubled because a single one starts a field
    // code in an Exec line. An empty argument becomes "" so that it is not lost.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"/usr/bin/tiletrio", "reminders", "--daemon"}, "/usr/bin/tiletrio reminders --daemon"},
        {{"/home/a b/tiletrio", "--data-dir", "/x/100%"},
         R"("/home/a b/tiletrio" --data-dir "/x/100%%")"},
        {{"/opt/$HOME/t\"q"}, R"("/opt/\$HOME/t\"q")"},
        {{""}, R"("")"},
    };
    for (const auto& [args, line] : cases)
        EXPECT_EQ(platform::DesktopExecLine(args), line);
}

TEST(ReminderAutostart, WrittenAndRemovedUnderTheConfigFolder) {
    platform_test::TempFolder folder;
    // Set before any path is worked out, so the entry lands in the temporary folder and the user's
    // own autostart folder is left alone.
    setenv("XDG_CONFIG_HOME", (folder.Path() / "config").c_str(), 1);
    // The space in the name makes the Exec line need quotes around the folder, as expected further
    // down.
    platform::SetDataFolder(folder.Path() / "my data");
    platform::SetReminderAgentProgram("/usr/games/tiletrio");
    const auto entry = platform::ReminderAutostartEntry();
    EXPECT_EQ(entry, folder.Path() / "config" / "autostart" / "tiletrio-reminders.desktop");
    ASSERT_TRUE(platform::WriteReminderAutostart());
    const std::string text = *platform::ReadFileBytes(entry);
    const std::string exec = "Exec=/usr/games/tiletrio reminders --daemon --data-dir \"" +
                             (folder.Path() / "my data").string() + "\"\n";
    EXPECT_NE(text.find(exec), std::string::npos) << text;
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // these two lines.
    EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\n", 0), 0u);
    EXPECT_TRUE(platform::RemoveReminderAutostart());
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_TRUE(platform::RemoveReminderAutostart());  // nothing left to remove is no failure
    // The program, the data folder and the variable are process-wide, so they are cleared for the
    // tests that follow.
    platform::SetReminderAgentProgram({});
    platform::SetDataFolder({});
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
