// The sessions as the game's binary storage keeps them, and as `tiletrio save dump` shows them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "reminders/notification_daily_schedule.h"
#include "reminders_fixture.h"
#include "saved_data/binary_data_storage.h"
#include "saved_data/data_manager.h"
#include "saved_data/storage_dump.h"

namespace reminders_testing {
namespace {

using Packs::NotificationDailySchedule;

// Plays whole runs against a real file in a temporary data folder, then reads that file back as
// JSON.
class SessionStorageTest : public RemindersTest {
  protected:
    SessionStorageTest() {
        progress = world.CreateAsset<Packs::BinaryDataStorage>("Progress");
        progress->fileName = "progress.dat";
        setting = world.CreateAsset<Packs::CustomNotificationSetting>("Setting");
        setting->pushId = 100;
    }

    // The game scene's order: the data manager first, the schedule after it.
    void StartRun(const std::string& at) {
        // Set before activation, because the schedule takes this time as the start of the run's
        // session.
        SetClock(at);
        engine::Entity* root = world.CreateEntity("Game");
        // Inactive until both children are wired; activating the root then starts them together.
        root->SetActive(false);
        auto* data = world.CreateEntity("DataManager", root)->AddComponent<Packs::DataManager>();
        data->loadDataOnCreate = true;
        data->dataSources = {Packs::InterfaceObject<Packs::IDataStorage>(progress)};
        auto* schedule =
            world.CreateEntity("Reminders", root)->AddComponent<NotificationDailySchedule>();
        schedule->dataStore.SetValue(progress);
        schedule->notificationManager = manager;
        schedule->notificationSetting = setting;
        root->SetActive(true);
        game = root;
    }

    // Reads the file and not the storage in memory, so it shows only what was really saved. A
    // failed read fails the test and gives null JSON in place of dereferencing an empty result.
    nlohmann::json Dump() {
        std::string error;
        auto text = Packs::DumpStorageFile(folders.data / "progress.dat", error);
        EXPECT_TRUE(text) << error;
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }

    DesktopFolders folders;
    Packs::BinaryDataStorage* progress = nullptr;
    Packs::CustomNotificationSetting* setting = nullptr;
    engine::Entity* game = nullptr;
};

TEST_F(SessionStorageTest, ThePausedSessionReachesTheFileAtOnce) {
    StartRun("2024-05-01T09:55:00");
    SetClock("2024-05-01T10:00:00");
    // The data manager saves first: the session must not wait for a save that a quit never
    // brings.
    world.SetApplicationPaused(true);

    const nlohmann::json sessions = Dump()["Sessions"];
    ASSERT_EQ(sessions["kind"], "list") << sessions.dump();
    EXPECT_EQ(sessions["type"], NotificationDailySchedule::kSessionDataType);
    // The two assumed sessions of a fresh install come first, so the run's own is at index 2.
    ASSERT_EQ(sessions["value"].size(), 3u) << sessions.dump();
    const nlohmann::json& run = sessions["value"][2];
    EXPECT_EQ(run["time"]["ticks"], At("2024-05-01T09:55:00"));
    EXPECT_EQ(run["time"]["kind"], "Local");
    // From the start at 09:55 to the pause at 10:00.
    EXPECT_EQ(run["length"]["ticks"], 5 * platform::kTicksPerMinute);
}

TEST_F(SessionStorageTest, TheNextRunReadsTheSessionsBackAndAddsItsOwn) {
    StartRun("2024-05-01T09:55:00");
    SetClock("2024-05-01T10:00:00");
    world.SetApplicationPaused(true);
    // Ends the first run completely, so that its components don't react to the second run's pause.
    world.Destroy(game);
    backend.Step();

    // A new storage object on the same file holds nothing from the first run in memory. StartRun
    // uses `progress`, hence the assignment.
    auto* next = world.CreateAsset<Packs::BinaryDataStorage>("ProgressAgain");
    next->fileName = "progress.dat";
    progress = next;
    StartRun("2024-05-02T18:00:00");
    SetClock("2024-05-02T18:20:00");
    world.SetApplicationPaused(true);
    const nlohmann::json items = Dump()["Sessions"]["value"];
    // Three sessions read back from the first run plus the new one; the assumed pair is not added
    // again.
    ASSERT_EQ(items.size(), 4u) << items.dump();
    EXPECT_EQ(items[3]["time"]["ticks"], At("2024-05-02T18:00:00"));
    EXPECT_EQ(items[3]["length"]["ticks"], 20 * platform::kTicksPerMinute);
}

}  // namespace
}  // namespace reminders_testing
