// The notification layer: texts per language, the start-up permission question, and the
// desktop implementation's reminders file and permission, without a notification service.
#include <gtest/gtest.h>

#include <map>

#include "platform/reminder_autostart.h"
#include "platform/reminder_store.h"
#include "reminders/custom_notification_setting.h"
#include "reminders/desktop_notification_manager.h"
#include "reminders/notification_controller.h"
#include "reminders_fixture.h"
#include "saved_data/saved_data_object.h"

namespace reminders_testing {
namespace {

using Packs::PermissionStatus;
using platform::SystemLanguage;

// Each title "X" gets the text "X text", so a check on either tells which entry was used. No
// titles gives a language entry without texts.
Packs::PushSettingForLanguage Texts(SystemLanguage language, std::vector<std::string> titles) {
    Packs::PushSettingForLanguage entry;
    entry.language = language;
    for (auto& t : titles)
        entry.settings.push_back({t, t + " text"});
    return entry;
}

// An exact language match wins, and of two matches the first: French gives "Bonjour", not "Salut".
// Languages without an entry take the first one, and an empty list gives null.
TEST(CustomNotificationSetting, FallsBackToTheFirstEntry) {
    Packs::CustomNotificationSetting setting;
    EXPECT_EQ(setting.GetPushSetting(SystemLanguage::English), nullptr);
    setting.pushSettings = {Texts(SystemLanguage::English, {"Hello"}),
                            Texts(SystemLanguage::French, {"Bonjour"}),
                            Texts(SystemLanguage::French, {"Salut"})};
    const std::map<SystemLanguage, std::string> cases = {{SystemLanguage::German, "Hello"},
                                                         {SystemLanguage::English, "Hello"},
                                                         {SystemLanguage::French, "Bonjour"},
                                                         {SystemLanguage::Unknown, "Hello"}};
    for (const auto& [language, title] : cases)
        EXPECT_EQ(setting.GetPushSetting(language)->settings[0].title, title)
            << platform::SystemLanguageName(language);
}

// With 3000 draws from three texts each is expected 1000 times with a standard deviation of about
// 26, so a margin of 150 practically never fails by chance.
TEST(PushSettingForLanguage, PicksEachTextAboutEquallyOften) {
    const auto entry = Texts(SystemLanguage::English, {"a", "b", "c"});
    std::map<std::string, int> seen;
    for (int i = 0; i < 3000; ++i)
        ++seen[entry.GetRandomSetting()->title];
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& [title, count] : seen)
        EXPECT_NEAR(count, 1000, 150) << title;
    // An entry without texts gives null, which callers have to check for.
    EXPECT_EQ(Texts(SystemLanguage::English, {}).GetRandomSetting(), nullptr);
}

// Runs the controller against the recorder. Tests set the recorder's status and answer before
// Start, because activation may already ask.
class NotificationControllerTest : public RemindersTest {
  protected:
    // Builds the controller inactive and activates it last, so the manager and the optional flag
    // are in place when it starts.
    Packs::NotificationController* Start(bool withFlag) {
        engine::Entity* entity = world.CreateEntity("NotificationController");
        entity->SetActive(false);
        auto* controller = entity->AddComponent<Packs::NotificationController>();
        controller->notificationManager.SetValue(manager);
        if (withFlag) {
            flag = testing_support::MakeSavedValue<Packs::SavedDataBoolObject>(world, storage,
                                                                               "CanAsk");
            controller->flagCanRequestPermission = flag;
        }
        entity->SetActive(true);
        return controller;
    }
    int Requests() const {
        return static_cast<int>(
            std::count(recorder->calls.begin(), recorder->calls.end(), "request"));
    }
    // Stays null unless Start was called with true.
    Packs::SavedDataBoolObject* flag = nullptr;
};

// No time is run here: with permission already given, both calls are made during activation.
TEST_F(NotificationControllerTest, PermittedStartClearsEveryPendingReminder) {
    Start(false);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"request", "cancel all"}));
}

// Ten simulated seconds go well past the delay after which an undecided permission would be asked
// for.
TEST_F(NotificationControllerTest, DeniedStartAsksNothing) {
    recorder->status = PermissionStatus::Denied;
    Start(false);
    backend.RunSeconds(10);
    EXPECT_TRUE(recorder->calls.empty());
}

// Checked from both sides: nothing after 3.4 s, and the request by 3.6 s. The recorder grants it
// by default, so the clearing follows directly.
TEST_F(NotificationControllerTest, WithoutAFlagAsksThreeAndAHalfSecondsIn) {
    recorder->status = PermissionStatus::NotDetermined;
    Start(false);
    backend.RunSeconds(3.4f);
    EXPECT_EQ(Requests(), 0);
    backend.RunSeconds(0.2f);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"request", "cancel all"}));
}

// While the flag is unset, no amount of waiting leads to a request.
TEST_F(NotificationControllerTest, WaitsForTheFlagThenAsksThreeSecondsAfterSeeingIt) {
    recorder->status = PermissionStatus::NotDetermined;
    Start(true);
    backend.RunSeconds(20);
    EXPECT_EQ(Requests(), 0);
    flag->SetValue(true);
    const double setAt = world.time.time;
    ASSERT_TRUE(backend.RunUntil([&] { return Requests() > 0; }, 600));
    // The flag is looked at every half second; the request comes 3 s after the look that saw it.
    const double after = world.time.time - setAt;
    EXPECT_GE(after, 3.0);
    // At worst the flag is set just after a look: 0.5 s to the next look plus the 3 s wait, with
    // two steps allowed for frame rounding.
    EXPECT_LE(after, 3.5 + 2 * backend::HeadlessBackend::kStep);
    // The flag stays true, so further time would show a request that repeats.
    backend.RunSeconds(10);
    EXPECT_EQ(Requests(), 1);
}

// The pending reminders are cleared only on a granted answer, so a refusal leaves the request as
// the single call.
TEST_F(NotificationControllerTest, ARefusalClearsNothing) {
    recorder->status = PermissionStatus::NotDetermined;
    recorder->answer = PermissionStatus::Denied;
    Start(false);
    backend.RunSeconds(5);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"request"}));
}

TEST_F(NotificationControllerTest, AnAnswerThatComesLaterStillClears) {
    recorder->status = PermissionStatus::NotDetermined;
    // Without an answer the recorder keeps the callback, and the test plays the player's reply by
    // calling it later.
    recorder->answer.reset();
    Packs::NotificationController* controller = Start(false);
    backend.RunSeconds(5);
    ASSERT_TRUE(recorder->pendingRequest);
    // The player may answer after the scene that asked has gone.
    world.Destroy(controller->entity());
    // Runs a frame so that the destruction is carried through before the answer comes. The
    // callback therefore must not depend on the controller still being there.
    backend.Step();
    recorder->pendingRequest(PermissionStatus::Authorized);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"request", "cancel all"}));
}

// The desktop implementation with no session bus at all.
class DesktopWithoutBusTest : public RemindersTest {
  protected:
    // The address names a socket path that doesn't exist, so connecting fails even on a machine
    // with a running desktop session. It is set before a test creates its manager.
    DesktopWithoutBusTest() : noBus_("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus") {
        chanel = world.CreateAsset<Packs::DesktopChanelSetting>("Chanel");
        setting = world.CreateAsset<Packs::CustomNotificationSetting>("Setting");
        setting->pushId = 100;
        setting->pushSettings = {Texts(SystemLanguage::English, {"Play"})};
    }
    // Gives a new manager on each call. What has to last between two of them lives in the
    // preferences and the reminders file.
    Packs::DesktopNotificationManager Desktop(Packs::AskPermission ask = {}) {
        return Packs::DesktopNotificationManager(chanel, "", std::move(ask));
    }
    // Writes the player's stored answer: 1 allows reminders, while the tests expect 0 and 2 to
    // keep none.
    void Allow(int answer = 1) {
        platform::PreferenceStore::Shared().SetInt(Packs::DesktopNotificationManager::kAllowedKey,
                                                   answer);
    }
    // Opens the file afresh each time, so checks see what was written and not a manager's own
    // state.
    std::vector<platform::ScheduledReminder> Stored() const {
        return platform::ReminderStore(platform::RemindersFile()).Read();
    }
    static Packs::DateTime Local(std::int64_t ticks) { return {ticks, Packs::DateTimeKind::Local}; }

    // Gives each test its own preferences and reminders file, so an answer or reminder from one
    // test can't show up in another.
    DesktopFolders folders;
    Packs::DesktopChanelSetting* chanel = nullptr;
    Packs::CustomNotificationSetting* setting = nullptr;

  private:
    ScopedEnv noBus_;
};

// The missing service outweighs both the stored permission and a question that would be answered
// with yes. The answer arrives before RequestPermissions returns, and no autostart entry is left
// behind.
TEST_F(DesktopWithoutBusTest, NoNotificationServiceMeansDenied) {
    Allow();
    auto desktop = Desktop([](auto) { return true; });
    EXPECT_EQ(desktop.PermissionStatus(), PermissionStatus::Denied);
    std::optional<PermissionStatus> answer;
    desktop.RequestPermissions([&](PermissionStatus s) { answer = s; });
    EXPECT_EQ(answer, PermissionStatus::Denied);
    EXPECT_FALSE(std::filesystem::exists(platform::ReminderAutostartEntry()));
}

// Both calls use the setting's identifier 100, so the second replaces the first and only 20:30
// remains.
TEST_F(DesktopWithoutBusTest, KeepsOneReminderPerIdentifier) {
    Allow();
    auto desktop = Desktop();
    const std::int64_t day = platform::kTicksPerDay;
    desktop.ScheduleNotification(*setting, Local(At("2024-05-01T12:30:00")), Packs::Duration{day},
                                 "icon_small_0", "icon_large_0");
    desktop.ScheduleNotification(*setting, Local(At("2024-05-01T20:30:00")), Packs::Duration{day},
                                 "icon_small_0", "icon_large_0");
    auto stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, 100);
    EXPECT_EQ(platform::FormatIsoDateTime(stored[0].fireTicks), "2024-05-01T20:30:00");
    EXPECT_EQ(stored[0].repeatTicks, day);
    EXPECT_EQ(stored[0].title, "Play");
    EXPECT_EQ(stored[0].text, "Play text");
    EXPECT_EQ(stored[0].appName, "Tile Trio");

    desktop.CancelNotification(100);
    EXPECT_TRUE(Stored().empty());
}

// German has no entry and "C" names no language, so both fall back to the first text. Every round
// schedules under identifier 100 again, which is why the count stays at one.
TEST_F(DesktopWithoutBusTest, TextsFollowTheDeviceLanguageWithTheFirstAsFallback) {
    Allow();
    setting->pushSettings = {Texts(SystemLanguage::English, {"Play"}),
                             Texts(SystemLanguage::French, {"Jouer"})};
    const std::map<std::string, std::string> cases = {
        {"de_DE.UTF-8", "Play"}, {"fr_FR.UTF-8", "Jouer"}, {"C", "Play"}};
    for (const auto& [locale, title] : cases) {
        // Has to stay in scope until the reminder is scheduled, since the language is picked then.
        ScopedEnv language("LC_ALL", locale);
        Desktop().ScheduleNotification(*setting, Local(At("2024-05-01T12:30:00")), std::nullopt, "",
                                       "");
        ASSERT_EQ(Stored().size(), 1u);
        EXPECT_EQ(Stored()[0].title, title) << locale;
    }
}

TEST_F(DesktopWithoutBusTest, NothingIsKeptUnlessThePlayerAllowed) {
    for (int answer : {0, 2}) {
        Allow(answer);
        Desktop().ScheduleNotification(*setting, Local(At("2024-05-01T12:30:00")), std::nullopt, "",
                                       "");
        EXPECT_TRUE(Stored().empty()) << answer;
    }
}

// Two ways of having no text: no language entries at all, and an entry whose list is empty. Both
// have to log the error and store nothing.
TEST_F(DesktopWithoutBusTest, ASettingWithoutTextsSchedulesNothing) {
    Allow();
    for (auto texts :
         {std::vector<Packs::PushSettingForLanguage>{},
          std::vector<Packs::PushSettingForLanguage>{Texts(SystemLanguage::English, {})}}) {
        setting->pushSettings = texts;
        // Otherwise the second round could pass on the first round's message.
        log->Clear();
        Desktop().ScheduleNotification(*setting, Local(At("2024-05-01T12:30:00")), std::nullopt, "",
                                       "");
        EXPECT_TRUE(Stored().empty());
        EXPECT_TRUE(
            log->Contains(core::LogLevel::Error,
                          "Reminder 100 not scheduled: its setting has no text for English"));
    }
}

// Different identifiers are kept side by side. The setting is reused with a changed pushId, which
// works because each reminder is written out when it is scheduled.
TEST_F(DesktopWithoutBusTest, CancelAllEmptiesTheFile) {
    Allow();
    auto desktop = Desktop();
    for (int id : {100, 101, 102}) {
        setting->pushId = id;
        desktop.ScheduleNotification(*setting, Local(At("2024-05-01T12:30:00")), std::nullopt, "",
                                     "");
    }
    EXPECT_EQ(Stored().size(), 3u);
    desktop.CancelAllNotification();
    EXPECT_TRUE(Stored().empty());
}

}  // namespace
}  // namespace reminders_testing
