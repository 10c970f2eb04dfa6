#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/background_file_writer.h"
#include "platform/file_io.h"
#include "saved_data/binary_data_storage.h"
#include "saved_data/json_data_storage.h"
#include "storage_fixture.h"

namespace Packs {
namespace {

using platform::AtomicWriteStep;

// Holds the writer's thread at one step of its writes until the test lets it go, so that
// the test knows what is under way while the game's thread goes on saving.
class Gate {
  public:
    explicit Gate(AtomicWriteStep step) : step_(step) {}

    // Installed while the writer is idle; the hook runs on the writer's thread.
    platform::AtomicWriteFailureHook Hook() {
        return [this](AtomicWriteStep step) {
            if (step != step_)
                return false;
            std::unique_lock lock(mutex_);
            ++reached_;
            changed_.notify_all();
            changed_.wait(lock, [&] { return open_; });
            return fail_;
        };
    }
    void WaitUntilHeld(int writes) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return reached_ >= writes; });
    }
    // Lets every write through, each failing at the step when `fail`.
    void Open(bool fail = false) {
        std::lock_guard lock(mutex_);
        open_ = true;
        fail_ = fail;
        changed_.notify_all();
    }
    int reached() {
        std::lock_guard lock(mutex_);
        return reached_;
    }

  private:
    const AtomicWriteStep step_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int reached_ = 0;
    bool open_ = false;
    bool fail_ = false;
};

template <class S>
struct Format;
template <>
struct Format<BinaryDataStorage> {
    static constexpr const char* kFile = "main.bin";
};
template <>
struct Format<JsonDataStorage> {
    static constexpr const char* kFile = "main.json";
};

template <class S>
class BackgroundSaveTest : public testing::StorageTest {
  protected:
    ~BackgroundSaveTest() override { platform::SetAtomicWriteFailureHook({}); }

    // A storage of the world saving through the shared writer, as the game has it.
    S* Saving(engine::World& in) {
        if (!writer)
            writer = std::make_shared<platform::BackgroundFileWriter>();
        S* storage = in.CreateAsset<S>("Main");
        storage->fileName = Format<S>::kFile;
        storage->WriteInBackground(writer);
        return storage;
    }
    // What the next start of the game reads.
    int LevelOnDisk() {
        S* fresh = world.CreateAsset<S>("Fresh");
        fresh->fileName = Format<S>::kFile;
        return fresh->GetData("Level", -1);
    }
    std::filesystem::path File() const { return Path(Format<S>::kFile); }
    int Saves() const { return log->Count("Saved Data:" + File().string()); }
    // Frames run until `done`, with the writer given real time between them.
    template <class Done>
    bool RunFramesUntil(Done done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            backend.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // Made by the first Saving: a test that forks has no thread of it before the fork.
    std::shared_ptr<platform::BackgroundFileWriter> writer;
};

using Formats = ::testing::Types<BinaryDataStorage, JsonDataStorage>;
TYPED_TEST_SUITE(BackgroundSaveTest, Formats);

TYPED_TEST(BackgroundSaveTest, SavesThatPileUpDuringAWriteBecomeOneAndTheNewestReachesTheDisk) {
    auto* storage = this->Saving(this->world);
    Gate gate(AtomicWriteStep::CreateTemp);
    platform::SetAtomicWriteFailureHook(gate.Hook());

    storage->SetValue("Level", 1);
    EXPECT_TRUE(storage->TrySaveData(true));
    gate.WaitUntilHeld(1);
    // The game's thread goes on while the disk is busy: none of these waits for it.
    for (int level = 2; level <= 5; ++level) {
        storage->SetValue("Level", level);
        EXPECT_TRUE(storage->TrySaveData(true));
    }
    EXPECT_EQ(this->Saves(), 0) << "nothing is said saved before it is on disk";

    gate.Open();
    EXPECT_TRUE(storage->FinishSaves());
    EXPECT_EQ(gate.reached(), 2) << "the first write, then only the newest of the four";
    EXPECT_EQ(this->Saves(), 2);
    EXPECT_EQ(this->LevelOnDisk(), 5);
    EXPECT_EQ(this->FolderListing(), std::vector<std::string>{Format<TypeParam>::kFile});
}

TYPED_TEST(BackgroundSaveTest, AWriteIsReportedInTheFramesAfterItLands) {
    auto* storage = this->Saving(this->world);
    storage->SetValue("Level", 3);
    storage->SaveData(false);
    ASSERT_TRUE(this->RunFramesUntil([&] { return this->Saves() == 1; }));
    EXPECT_EQ(this->LevelOnDisk(), 3);

    // Nothing changed since: an unforced save has nothing to hand over.
    storage->SaveData(false);
    EXPECT_TRUE(storage->FinishSaves());
    EXPECT_EQ(this->Saves(), 1);
}

TYPED_TEST(BackgroundSaveTest, AFailedWriteReachesThePlayerAndTheNextSaveWritesAgain) {
    auto* storage = this->Saving(this->world);
    storage->SetValue("Level", 1);
    storage->SaveData(true);
    ASSERT_TRUE(storage->FinishSaves());

    Gate gate(AtomicWriteStep::Rename);
    platform::SetAtomicWriteFailureHook(gate.Hook());
    storage->SetValue("Level", 2);
    EXPECT_TRUE(storage->TrySaveData(false)) << "handed over; nothing has failed yet";
    gate.Open(/*fail=*/true);
    const std::string failure = "Failed To Save Data:" + this->File().string() +
                                " Rename failed for " + this->File().string() +
                                ": Input/output error";
    // The same error line as a save on the game's thread gives, without a save to ask.
    ASSERT_TRUE(this->RunFramesUntil([&] { return this->log->Count(failure) == 1; }));
    EXPECT_TRUE(this->log->Contains(core::LogLevel::Error, failure));
    EXPECT_EQ(this->Saves(), 1);
    EXPECT_EQ(this->LevelOnDisk(), 1) << "the old content, whole";
    EXPECT_EQ(this->FolderListing(), std::vector<std::string>{Format<TypeParam>::kFile});

    // The change is pending again, and the next save says the last one failed.
    platform::SetAtomicWriteFailureHook({});
    EXPECT_FALSE(storage->TrySaveData(false));
    EXPECT_TRUE(storage->FinishSaves());
    EXPECT_EQ(this->Saves(), 2);
    EXPECT_EQ(this->LevelOnDisk(), 2);
    EXPECT_TRUE(storage->TrySaveData(false));
}

TYPED_TEST(BackgroundSaveTest, FinishSavesSaysWhenAWriteFailed) {
    auto* storage = this->Saving(this->world);
    platform::SetAtomicWriteFailureHook(
        [](AtomicWriteStep s) { return s == AtomicWriteStep::Write; });
    storage->SetValue("Level", 7);
    storage->SaveData(true);
    EXPECT_FALSE(storage->FinishSaves());
    EXPECT_EQ(
        this->log->Count("Failed To Save Data:" + this->File().string() + " Write failed for " +
                         this->File().string() + ": Input/output error"),
        1);
    platform::SetAtomicWriteFailureHook({});
    EXPECT_FALSE(storage->FinishSaves()) << "still the last write";
    storage->SaveData(false);
    EXPECT_TRUE(storage->FinishSaves());
    EXPECT_EQ(
        this->log->Count("Failed To Save Data:" + this->File().string() + " Write failed for " +
                         this->File().string() + ": Input/output error"),
        1)
        << "reported once";
}

TYPED_TEST(BackgroundSaveTest, LeavingTheGameWaitsForEveryWriteHandedOver) {
    // A world of its own, gone as the game's is when it quits or switches runs.
    auto run = std::make_unique<engine::World>();
    auto* storage = this->Saving(*run);
    const std::string otherFile = std::string("other-") + Format<TypeParam>::kFile;
    auto* other = run->template CreateAsset<TypeParam>("Other");
    other->fileName = otherFile;
    other->WriteInBackground(this->writer);
    this->writer.reset();  // the storages keep it

    Gate gate(AtomicWriteStep::SyncFile);
    platform::SetAtomicWriteFailureHook(gate.Hook());
    storage->SetValue("Level", 9);
    storage->SaveData(true);
    other->SetValue("Level", 4);
    other->SaveData(true);
    gate.WaitUntilHeld(1);
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.Open();
    });
    run.reset();
    opener.join();

    EXPECT_EQ(gate.reached(), 2);
    EXPECT_EQ(this->Saves(), 1);
    EXPECT_EQ(this->LevelOnDisk(), 9);
    TypeParam* fresh = this->world.template CreateAsset<TypeParam>("Fresh");
    fresh->fileName = otherFile;
    EXPECT_EQ(fresh->GetData("Level", -1), 4);
}

TYPED_TEST(BackgroundSaveTest, AGameKilledDuringAWriteLeavesTheLastWholeFile) {
    // Saved on this thread: the fork must come from a process of one thread.
    auto* before = this->world.template CreateAsset<TypeParam>("Before");
    before->fileName = Format<TypeParam>::kFile;
    before->SetValue("Level", 4);
    ASSERT_TRUE(before->TrySaveData(true));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The game's writer thread, killed at the rename.
        TypeParam saving;
        saving.fileName = Format<TypeParam>::kFile;
        saving.WriteInBackground(std::make_shared<platform::BackgroundFileWriter>());
        platform::SetAtomicWriteFailureHook([](AtomicWriteStep step) {
            if (step == AtomicWriteStep::Rename)
                ::_exit(0);
            return false;
        });
        saving.SetValue("Level", 5);
        saving.SaveData(true);
        saving.FinishSaves();
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(this->FolderListing().size(), 2u) << "the file and the unfinished temp file";

    EXPECT_EQ(this->LevelOnDisk(), 4);
    EXPECT_EQ(this->FolderListing(), std::vector<std::string>{Format<TypeParam>::kFile});
}

}  // namespace
}  // namespace Packs
