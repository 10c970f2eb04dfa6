#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_io.h"
#include "saved_data/binary_data_storage.h"
#include "saved_data/data_manager.h"
#include "saved_data/data_storage_bridge.h"
#include "saved_data/json_data_storage.h"
#include "storage_fixture.h"
#include "support/memory_storage.h"

namespace Packs {
namespace {

// The game scene's data manager over a binary and a JSON storage, built inactive so that
// its configuration is in place before it is created.
class DataManagerTest : public testing::StorageTest {
  protected:
    DataManagerTest() {
        binary = world.CreateAsset<BinaryDataStorage>("Main");
        binary->fileName = "main.bin";
        json = world.CreateAsset<JsonDataStorage>("Settings");
        json->fileName = "settings.json";
        holder = world.CreateEntity("DataManager");
        holder->SetActive(false);
        manager = holder->AddComponent<DataManager>();
        manager->dataSources = {InterfaceObject<IDataStorage>(binary),
                                InterfaceObject<IDataStorage>(json)};
        manager->deltaMinutesSaveData = 0.01f;  // every 0.6 s of game time
    }

    int Saves(const char* file) const { return log->Count("Saved Data:" + Path(file).string()); }
    std::vector<std::string> SaveLines() const {
        std::vector<std::string> lines;
        for (const auto& m : log->Messages())
            if (m.rfind("Saved Data:", 0) == 0)
                lines.push_back(m.substr(m.rfind('/') + 1));
        return lines;
    }

    BinaryDataStorage* binary;
    JsonDataStorage* json;
    engine::Entity* holder;
    DataManager* manager;
};

TEST_F(DataManagerTest, LoadsEveryStorageInOrderWhenCreated) {
    manager->loadDataOnCreate = true;
    holder->SetActive(true);
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{"Call Load Data", "Loaded Default Data!", "Call Load Data",
                                        "Json Loaded Default Data!"}));
}

TEST_F(DataManagerTest, LoadsNothingWhenNotAskedTo) {
    holder->SetActive(true);
    EXPECT_EQ(log->Count("Call Load Data"), 0);
}

TEST_F(DataManagerTest, PausingWritesEveryStorageAfterTheCallbackAndRestartsTheInterval) {
    std::vector<std::string> seen;
    manager->callBackBeforeSaveData.AddListener([&] {
        seen.push_back("callback after " + std::to_string(SaveLines().size()) + " saves");
        binary->SetValue("Level", 4);
    });
    holder->SetActive(true);
    backend.RunSeconds(0.5f);
    ASSERT_TRUE(SaveLines().empty());

    world.SetApplicationPaused(true);
    EXPECT_EQ(seen, std::vector<std::string>{"callback after 0 saves"});
    EXPECT_EQ(SaveLines(), (std::vector<std::string>{"main.bin", "settings.json"}));
    world.SetApplicationPaused(false);
    EXPECT_EQ(SaveLines().size(), 2u);

    // The last pass was at 0.5 s, so the next comes after 1.1 s, not 0.6 s.
    backend.RunSeconds(0.55f);
    EXPECT_EQ(SaveLines().size(), 2u);
    backend.RunSeconds(0.1f);
    EXPECT_EQ(SaveLines().size(), 4u);

    auto* reloaded = world.CreateAsset<BinaryDataStorage>("Main");
    reloaded->fileName = "main.bin";
    EXPECT_EQ(reloaded->GetData("Level", 0), 4);
}

TEST_F(DataManagerTest, SavesAutomaticallyOnceTheIntervalOfScaledTimeHasPassed) {
    world.time.timeScale = 2;  // game time runs at twice real time
    holder->SetActive(true);
    std::vector<double> passes;
    manager->callBackBeforeSaveData.AddListener([&] { passes.push_back(world.time.time); });
    backend.RunFrames(60 * 2);  // 2 s of real time, 4 s of game time

    ASSERT_EQ(passes.size(), 6u);
    for (std::size_t i = 0; i < passes.size(); ++i) {
        // The first frame past each 0.6 s step (frames are 1/30 s of game time here).
        EXPECT_GT(passes[i], 0.6 * static_cast<double>(i + 1) - 1e-6) << i;
        EXPECT_LT(passes[i], 0.6 * static_cast<double>(i + 1) + 0.1) << i;
    }
    EXPECT_EQ(Saves("main.bin"), 6);
    EXPECT_EQ(Saves("settings.json"), 6);
}

TEST_F(DataManagerTest, AStorageThatCannotBeSavedCostsNoOtherItsSaveAndSavingGoesOn) {
    holder->SetActive(true);
    // Every pass writes main.bin first: its writes are the odd ones, and they fail.
    int writes = 0;
    platform::SetAtomicWriteFailureHook([&writes](platform::AtomicWriteStep s) {
        return s == platform::AtomicWriteStep::CreateTemp && writes++ % 2 == 0;
    });
    backend.RunSeconds(1.3f);
    EXPECT_EQ(Saves("main.bin"), 0);
    EXPECT_EQ(Saves("settings.json"), 2) << "two passes, each saving what it could";
    EXPECT_EQ(
        log->Count("Failed To Save Data:" + Path("main.bin").string() + " CreateTemp failed for " +
                   Path("main.bin").string() + ": Input/output error"),
        2);
    EXPECT_EQ(manager->RunningTaskCount(), 1) << "automatic saving goes on";

    // Once the file can be written again, the next pass writes it.
    platform::SetAtomicWriteFailureHook({});
    backend.RunSeconds(0.7f);
    EXPECT_EQ(Saves("main.bin"), 1);
    world.SetApplicationPaused(true);
    EXPECT_EQ(Saves("main.bin"), 2);
    EXPECT_EQ(Saves("settings.json"), 4);
}

TEST_F(DataManagerTest, AMissingStorageIsSkippedLikeAFailedOne) {
    manager->dataSources.insert(manager->dataSources.begin() + 1, InterfaceObject<IDataStorage>());
    holder->SetActive(true);
    world.SetApplicationPaused(true);
    EXPECT_TRUE(log->Contains(core::LogLevel::Error, "IDataStorage cannot be null!"));
    EXPECT_EQ(SaveLines(), (std::vector<std::string>{"main.bin", "settings.json"}));
}

TEST_F(DataManagerTest, NothingIsSavedWhenDisabledOrDestroyed) {
    holder->SetActive(true);
    holder->SetActive(false);
    world.Destroy(holder);
    backend.RunSeconds(1);
    EXPECT_TRUE(SaveLines().empty());
}

TEST_F(DataManagerTest, ABridgeForwardsEveryCallToItsTarget) {
    auto* bridge = world.CreateAsset<DataStorageBridge>("Bridge");
    bridge->target.SetValue(binary);
    EXPECT_EQ(bridge->GetData("Level", 2), 2);
    bridge->SetValue("Score", 9);
    EXPECT_EQ(binary->GetData("Score", 0), 9);
    bridge->SaveData(false);
    EXPECT_EQ(Saves("main.bin"), 1);
    bridge->DeleteData("Score");
    EXPECT_EQ(binary->GetData("Score", -1), -1);
    bridge->LoadData();
    EXPECT_TRUE(log->Contains("Call Load Data"));
    bridge->DeleteAllData();
    EXPECT_FALSE(std::filesystem::exists(Path("main.bin")));

    // A failed write is reported through the bridge, so a manager pass over it stops too.
    platform::SetAtomicWriteFailureHook([](platform::AtomicWriteStep) { return true; });
    EXPECT_FALSE(bridge->TrySaveData(true));
    platform::SetAtomicWriteFailureHook({});
    EXPECT_TRUE(bridge->TrySaveData(true));

    // Re-pointed in one place.
    auto* memory = world.CreateAsset<testing_support::MemoryDataStorage>("Memory");
    bridge->target.SetValue(memory);
    bridge->SaveData(true);
    EXPECT_EQ(memory->saves, 1);
}

}  // namespace
}  // namespace Packs
