// The analytics controller, the start-up check and the new-user report, over a recording
// service.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <variant>

#include "analytics/analytic_controller.h"
#include "analytics/backend_initialization.h"
#include "analytics/first_open_at_app_version_logger.h"
#include "platform/app_info.h"
#include "platform/data_folder.h"
#include "platform/preference_store.h"
#include "platform/wall_clock.h"
#include "support/engine_fixture.h"
#include "support/memory_storage.h"

namespace {

using platform::AnalyticsDependencyStatus;

// Keeps everything the code under test sends, and holds each dependency check until a test calls
// Poll, so the test decides when the answer arrives.
class RecordingService : public platform::AnalyticsService {
  public:
    struct Sent {
        std::string name;
        // An "s:" or "i:" prefix keeps the text 7 and the integer 7 apart, which a plain string
        // would not.
        std::vector<std::pair<std::string, std::string>> parameters;  // value as text, kind tagged
    };
    std::vector<Sent> sent;
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<std::function<void(AnalyticsDependencyStatus)>> checks;
    // The answer for every waiting check. It is read in Poll, so a test may change it up to that
    // moment.
    AnalyticsDependencyStatus status = AnalyticsDependencyStatus::Available;

    void CheckDependencies(std::function<void(AnalyticsDependencyStatus)> done) override {
        checks.push_back(std::move(done));
    }
    void LogEvent(std::string_view name, std::vector<platform::AnalyticsParameter> ps) override {
        Sent s{std::string(name), {}};
        for (const auto& p : ps) {
            // A value that is not text is taken as a 64-bit integer; std::get would throw for any
            // other kind and so fail the test.
            if (const auto* text = std::get_if<std::string>(&p.value))
                s.parameters.emplace_back(p.name, "s:" + *text);
            else
                s.parameters.emplace_back(p.name,
                                          "i:" + std::to_string(std::get<std::int64_t>(p.value)));
        }
        sent.push_back(std::move(s));
    }
    void SetUserProperty(std::string_view name, std::string_view value) override {
        properties.emplace_back(std::string(name), std::string(value));
    }
    std::string_view AppOpenEventName() const override { return "app_open"; }
    void Poll() override {
        // The list is moved out before the callbacks run, so a callback that asks for another
        // check adds to a fresh list and not to the one being walked. The new check waits for the
        // next Poll.
        auto pending = std::move(checks);
        checks.clear();
        for (auto& done : pending)
            done(status);
    }
    void OnPause() override {}

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& s : sent)
            names.push_back(s.name);
        return names;
    }
};

// Supplies a controller bound to the recording service but not yet set up, so that a test can look
// at both sides of Setup.
class AnalyticsTest : public testing_support::EngineTest {
  protected:
    AnalyticsTest() {
        // The build kind is global state. It is set here and again in the destructor, so a test
        // that turns it on does not affect the next one.
        platform::SetDevelopmentBuild(false);
        controller = world.CreateAsset<Packs::AnalyticController>("AnalyticController");
        controller->service = &service;
    }
    ~AnalyticsTest() override { platform::SetDevelopmentBuild(false); }

    std::vector<std::string> Lines() const { return log->Messages(); }

    RecordingService service;
    Packs::AnalyticController* controller = nullptr;
};

// Compares log lines exactly, including the line break after each pair, and then checks that the
// same calls reached the service with their types kept.
TEST_F(AnalyticsTest, DebugLinesToTheLetter) {
    controller->Setup();
    // Setup logs and sends an event of its own. Both records are emptied so that the indexes below
    // start at the first call of this test.
    log->Clear();
    service.sent.clear();
    controller->LogEvent("x",
                         std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"b", "2"}});
    // An empty list must print the same line as no list at all, without the arrow.
    controller->LogEvent("x", std::vector<std::pair<std::string, std::string>>{});
    controller->LogEvent("x");
    controller->LogEvent("y", std::vector<std::pair<std::string, int>>{{"n", -45}});
    controller->LogEvent("z", "k", "v");
    controller->LogEvent("z", "k", 7);
    // A user property gets a debug line in the form of an event, but the service receives it as a
    // property.
    controller->SetUserProperty("band", "easy");
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "[Analytics] EventName:x => (a, 1)\n(b, 2)\n",
                           "[Analytics] EventName:x",
                           "[Analytics] EventName:x",
                           "[Analytics] EventName:y => (n, -45)\n",
                           "[Analytics] EventName:z => (k, v)\n",
                           "[Analytics] EventName:z => (k, 7)\n",
                           "[Analytics] EventName:[SetProperty] => ([Property]band, easy)\n",
                       }));
    // Seven lines but six events: the property is the one not sent as an event.
    ASSERT_EQ(service.sent.size(), 6u);
    EXPECT_EQ(service.sent[0].parameters,
              (std::vector<std::pair<std::string, std::string>>{{"a", "s:1"}, {"b", "s:2"}}));
    // Integer pairs go out as integers, widened.
    EXPECT_EQ(service.sent[3].parameters,
              (std::vector<std::pair<std::string, std::string>>{{"n", "i:-45"}}));
    // The form with a single key and value must keep an integer an integer too, just as the list
    // form does.
    EXPECT_EQ(service.sent[5].parameters,
              (std::vector<std::pair<std::string, std::string>>{{"k", "i:7"}}));
    EXPECT_EQ(service.properties,
              (std::vector<std::pair<std::string, std::string>>{{"band", "easy"}}));
}

// Pins down the log order as well: the opening event goes out between the two controller lines.
TEST_F(AnalyticsTest, SetupOpensWithLocalTimeAndVersion) {
    // The event carries local time, so the zone is fixed to make 21:07:09 come out unchanged.
    // tzset makes the C library take up the new setting.
    setenv("TZ", "UTC", 1);
    tzset();
    // The date is written month first, so the first of May becomes 05/01/2024.
    platform::WallClock::Freeze(*platform::ParseIsoDateTime("2024-05-01T21:07:09"));
    controller->Setup();
    // The clock is released as soon as Setup has used it, before any check can end the test early
    // and leave it frozen.
    platform::WallClock::Reset();
    const std::string version(platform::AppVersion());
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "AnalyticController Initializing!",
                           "[Analytics] EventName:app_open => (local_time, 05/01/2024 21:07:09)\n"
                           "(app_version_name, " +
                               version + ")\n",
                           "AnalyticController Initialized!"}));
    ASSERT_EQ(service.Names(), (std::vector<std::string>{"app_open"}));
    EXPECT_EQ(service.sent[0].parameters[0],
              (std::pair<std::string, std::string>{"local_time", "s:05/01/2024 21:07:09"}));
    EXPECT_TRUE(controller->Initialized);
}

// Setup is left out on purpose: the debug line still appears, while neither the event nor the
// property reaches the service.
TEST_F(AnalyticsTest, NothingIsSentBeforeSetup) {
    controller->LogShare();
    controller->SetUserProperty("k", "v");
    EXPECT_TRUE(log->Contains("[Analytics] EventName:share"));
    EXPECT_TRUE(service.sent.empty());
    EXPECT_TRUE(service.properties.empty());
}

// Here the controller is set up, yet sending stays off. Initialized and EnableLog are therefore
// checked separately, as one does not imply the other.
TEST_F(AnalyticsTest, ADevelopmentBuildOnlyLogs) {
    platform::SetDevelopmentBuild(true);
    controller->Setup();
    controller->LogPassedLevel(3);
    EXPECT_TRUE(controller->Initialized);
    EXPECT_FALSE(controller->EnableLog());
    EXPECT_TRUE(log->Contains("[Analytics] EventName:passed_level_3"));
    // Not even the opening event of Setup was sent, since nothing has been cleared since the
    // start.
    EXPECT_TRUE(service.sent.empty());
}

// Checks the fixed event names, and that the level number becomes part of the name and not a
// parameter.
TEST_F(AnalyticsTest, NamedEvents) {
    controller->Setup();
    // Removes the app_open event that Setup sent, which would otherwise be first in the list.
    service.sent.clear();
    controller->LogShare();
    controller->LogOpenRateLink();
    controller->LogPassedLevel(7);
    controller->ClickShowLeaderboardInTopArea();
    controller->ClickShowLeaderboardInPopupResult();
    EXPECT_EQ(service.Names(),
              (std::vector<std::string>{"share", "open_rate_link", "passed_level_7",
                                        "show_leaderboard_in_gameplay",
                                        "show_leaderboard_in_popup_result"}));
    for (const auto& s : service.sent)
        EXPECT_TRUE(s.parameters.empty()) << s.name;
}

class BackendInitializationTest : public AnalyticsTest {
  protected:
    // Adds the component with its service and events already bound, before the first frame can
    // start the check.
    Packs::BackendInitialization* Add() {
        engine::Entity* e = world.CreateEntity("BackendInitialization");
        auto* init = e->AddComponent<Packs::BackendInitialization>();
        init->service = &service;
        // The empty entry in the middle stands for an unbound event. It must be skipped without
        // stopping the one after it.
        init->onInitialized = {[this] { ran.push_back("first"); }, nullptr,
                               [this] { ran.push_back("second"); }};
        return init;
    }
    std::vector<std::string> ran;
};

// Follows the check in three stages: nothing on creation, one pending check after the first frame,
// and the events once the service answers.
TEST_F(BackendInitializationTest, AnAvailableServiceRunsTheBoundEventsInOrder) {
    Add();
    EXPECT_TRUE(service.checks.empty());
    backend.Step();  // before its first frame: the check starts
    EXPECT_TRUE(log->Contains("BackendInitialization Start Check!"));
    ASSERT_EQ(service.checks.size(), 1u);
    // The check has been asked for but not answered, so starting it must not run the events by
    // itself.
    EXPECT_TRUE(ran.empty());
    service.Poll();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

// The status is set before the check is answered. The bound events stay silent, and the error line
// must name the status in words.
TEST_F(BackendInitializationTest, AFailedCheckRunsNothing) {
    service.status = AnalyticsDependencyStatus::UnavailableSpoolFolder;
    Add();
    backend.Step();
    service.Poll();
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(
        log->Contains(core::LogLevel::Error,
                      "Could not resolve all Backend dependencies: UnavailableSpoolFolder"));
}

// Adds a private preference store and a saved level to the controller, which is already set up so
// that events really reach the service.
class FirstOpenTest : public AnalyticsTest {
  protected:
    FirstOpenTest() {
        // mkdtemp writes the folder's final name over the X characters, so it needs a string it
        // may change.
        std::string pattern = (std::filesystem::temp_directory_path() / "tt_analytics_XXXXXX");
        folder = ::mkdtemp(pattern.data());
        platform::SetDataFolder(folder);
        // Drops the shared store after the folder has changed, so that the tests do not read
        // values kept from an earlier one.
        platform::PreferenceStore::ResetShared();
        storage = world.CreateAsset<testing_support::MemoryDataStorage>("Progress");
        logger = world.CreateAsset<Packs::FirstOpenAtAppVersionLogger>("FirstOpen");
        logger->levelIndex = testing_support::MakeSavedValue<Packs::SavedDataIntObject>(
            world, storage, "LevelIndex");
        // The limit is inclusive: level 2 still counts as new and level 3 does not. The two tests
        // below sit on either side of it.
        logger->maxLevelToCheckIsNewUser = 2;
        logger->analyticController = controller;
        controller->Setup();
        // Clears the opening event, so the counts below concern the new-user report alone.
        service.sent.clear();
    }
    ~FirstOpenTest() override {
        // The store is dropped and the folder setting cleared before the files are deleted, so
        // nothing still points at the removed folder. A failed deletion is ignored.
        platform::PreferenceStore::ResetShared();
        platform::SetDataFolder({});
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    testing_support::MemoryDataStorage* storage = nullptr;
    Packs::FirstOpenAtAppVersionLogger* logger = nullptr;
};

// Uses the highest level that still counts as new, then tries again with a lower one.
TEST_F(FirstOpenTest, ReportsANewPlayerOncePerInstallation) {
    logger->levelIndex->SetValue(2);
    EXPECT_TRUE(logger->IsFirstCheck());
    logger->CheckAndLog();
    const std::string event = "new_user_at_" + std::string(platform::AppVersion());
    EXPECT_EQ(service.Names(), (std::vector<std::string>{event}));
    // The default of -1 differs from the stored 1, so a missing key would fail here.
    EXPECT_EQ(platform::PreferenceStore::Shared().GetInt("IsNewUser", -1), 1);
    // Level 0 would qualify on its own, so the event count staying at one shows that the earlier
    // report blocks the second.
    logger->levelIndex->SetValue(0);
    logger->CheckAndLog();
    EXPECT_EQ(service.sent.size(), 1u);
    // The next start reads the store afresh.
    platform::PreferenceStore::ResetShared();
    // A reloaded store still knows of the report, so the answer lasts beyond the running process.
    EXPECT_FALSE(logger->IsFirstCheck());
}

// One level above the limit sends nothing.
TEST_F(FirstOpenTest, APlayerBeyondTheLimitIsNotNewAndNothingIsStored) {
    logger->levelIndex->SetValue(3);
    logger->CheckAndLog();
    EXPECT_TRUE(service.sent.empty());
    EXPECT_FALSE(platform::PreferenceStore::Shared().HasKey("IsNewUser"));
    // As nothing was stored, the question stays open, and a later call would check the level
    // again.
    EXPECT_TRUE(logger->IsFirstCheck());
}

}  // namespace
