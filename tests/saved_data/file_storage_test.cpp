/*
 * Runs the binary and the JSON storage through one set of tests on a real file, then tests each
 * format alone. Typically one storage object writes and another on the same path reads, so what
 * the second returns has come from disk and not from memory. Results are judged by the values read
 * back, the raw bytes, the folder listing and the log. The log collects the messages of every
 * storage in a test, so tests clear it or compare with an earlier count. The write-failure hook
 * lives outside the fixture and has to be reset after use.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "fixtures.h"
#include "platform/file_io.h"
#include "saved_data/binary_data_storage.h"
#include "saved_data/json_data_storage.h"
#include "saved_data/saved_data_object.h"
#include "saved_data/serialized_color.h"
#include "storage_fixture.h"
#include "support/ordinary_user.h"

namespace Packs {

enum class TestSpan { Day, Week, AllTime };
// Stands outside the unnamed namespace because a specialization must be declared in a namespace
// that encloses its primary template.
template <>
struct StoredEnumName<TestSpan> {
    static constexpr std::string_view value = "Packs.Test.TestSpan";
};

namespace {

using platform::AtomicWriteStep;

// Left undefined, so a storage type without its own specialization below fails to compile instead
// of running with wrong names.
template <class S>
struct Format;
template <>
struct Format<BinaryDataStorage> {
    static constexpr const char* kFile = "main.bin";
    static constexpr const char* kLoaded = "Loaded Data:";
    static constexpr const char* kDefault = "Loaded Default Data!";
    // Loading without a file leaves an empty one behind in this format; the JSON storage leaves
    // none. The first-start test branches on this.
    static constexpr bool kLoadCreatesFile = true;
};
template <>
struct Format<JsonDataStorage> {
    static constexpr const char* kFile = "main.json";
    static constexpr const char* kLoaded = "Json Loaded Data:";
    static constexpr const char* kDefault = "Json Loaded Default Data!";
    static constexpr bool kLoadCreatesFile = false;
};

// The temporary stream closes at the end of the statement, so the bytes can be read back at once.
// Binary mode and the string's own length keep NUL bytes and line ends as given.
void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be read gives a marker text, so a comparison with expected bytes fails with a
// readable message instead of ending the test.
std::string ReadText(const std::filesystem::path& path) {
    return platform::ReadFileBytes(path).value_or("<unreadable>");
}

template <class S>
class FileStorageTest : public testing::StorageTest {
  protected:
    using F = Format<S>;

    // A storage on the shared file, as a new run of the game would have it.
    S* Fresh() {
        S* storage = world.CreateAsset<S>("Main");
        // Has to be set before the first read, because GetData loads the file by itself.
        storage->fileName = F::kFile;
        return storage;
    }
    std::filesystem::path File() const { return Path(F::kFile); }
    // Joins prefix and path with nothing between them, so a message with a space before the path
    // needs that space in its prefix.
    std::string Line(const char* prefix) const { return prefix + File().string(); }
    // Counts successful saves since the log was last cleared; a save that fails does not add to
    // it.
    int Saves() const { return log->Count(Line("Saved Data:")); }
};

using Formats = ::testing::Types<BinaryDataStorage, JsonDataStorage>;
// Each TYPED_TEST is compiled once per storage type. The base class then depends on a template
// parameter, which is why the bodies need this-> and TestFixture:: to reach its members.
TYPED_TEST_SUITE(FileStorageTest, Formats);

TYPED_TEST(FileStorageTest, EveryValueKindComesBackThroughTheFile) {
    // The list holds a null item as well as a record, so the file must keep the item's place and
    // not drop it.
    auto sessions = MakeRecordList("Packs.DataManager.BaseDataStorage.SessionData");
    sessions->items = {MakeRecord("Packs.DataManager.BaseDataStorage.SessionData",
                                  std::pair{"time", StoredValue{DateTime{42, DateTimeKind::Utc}}},
                                  std::pair{"length", StoredValue{Duration{7}}}),
                       nullptr};
    {
        auto* storage = this->Fresh();
        storage->SetValue("Int", -123456);
        // Neither 0.1f nor 1.0 / 3.0 is exact in binary. The checks below use plain equality, so a
        // format that writes too few digits fails here.
        storage->SetValue("Float", 0.1f);
        storage->SetValue("Double", 1.0 / 3.0);
        storage->SetValue("Bool", true);
        storage->SetValue("String", std::string("Ana \xE2\x9C\x93"));
        storage->SetValue("Enum", TestSpan::AllTime);
        storage->SetData("Color", SerializedColor{0.1f, 0.2f, 0.3f, 1}.ToRecord());
        storage->SetData("Sessions", sessions);
        storage->SetData("Null", StoredValue{});
        storage->SaveData(true);
    }
    auto* loaded = this->Fresh();
    EXPECT_EQ(loaded->GetData("Int", 0), -123456);
    EXPECT_EQ(loaded->GetData("Float", 0.0f), 0.1f);
    EXPECT_EQ(loaded->GetData("Double", 0.0), 1.0 / 3.0);
    EXPECT_EQ(loaded->GetData("Bool", false), true);
    EXPECT_EQ(loaded->GetData("String", std::string()), "Ana \xE2\x9C\x93");
    EXPECT_EQ(loaded->GetData("Enum", TestSpan::Day), TestSpan::AllTime);
    // Looks at the stored kind itself: the enumeration has to come back as an EnumValue, not as a
    // bare integer that happens to convert.
    EXPECT_TRUE(std::holds_alternative<EnumValue>(loaded->GetDataValue("Enum", {})));
    EXPECT_EQ(SerializedColor::FromRecord(loaded->GetData("Color", RecordPtr{})),
              (SerializedColor{0.1f, 0.2f, 0.3f, 1}));
    // The loaded list is a different object from sessions, so the contents are compared and not
    // the pointers.
    EXPECT_TRUE(SameValue(loaded->GetDataValue("Sessions", {}), StoredValue{sessions}));
    // A stored null counts as present: the default 5 is not returned for it.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(loaded->GetDataValue("Null", 5)));
    EXPECT_TRUE(this->log->Contains(core::LogLevel::Info, this->Line(TestFixture::F::kLoaded)));
}

TYPED_TEST(FileStorageTest, FirstStartWithoutAFileLoadsEmptyAndTheFirstSaveWritesIt) {
    auto* storage = this->Fresh();
    storage->LoadData();
    // Compares the whole log, so an additional message, such as an error about the missing file,
    // fails the test.
    EXPECT_EQ(this->log->Messages(),
              (std::vector<std::string>{"Call Load Data", TestFixture::F::kDefault}));
    EXPECT_EQ(std::filesystem::exists(this->File()), TestFixture::F::kLoadCreatesFile);
    if (TestFixture::F::kLoadCreatesFile) {
        EXPECT_EQ(std::filesystem::file_size(this->File()), 0u);
    }

    // Nothing was changed, yet the first save after start-up writes.
    storage->SaveData(false);
    EXPECT_EQ(this->Saves(), 1);
    this->log->Clear();
    // A second storage finds the file just written, so it logs the loaded message with the path
    // and not the default one.
    this->Fresh()->LoadData();
    EXPECT_TRUE(this->log->Contains(core::LogLevel::Info, this->Line(TestFixture::F::kLoaded)));
}

TYPED_TEST(FileStorageTest, LoadDataReadsTheFileOnlyOnce) {
    auto* storage = this->Fresh();
    // This read already loads, without logging "Call Load Data". The two explicit calls below each
    // log that line but do not load again, hence counts of 2 and 1.
    storage->GetData("Level", 0);
    storage->LoadData();
    storage->LoadData();
    EXPECT_EQ(this->log->Count("Call Load Data"), 2);
    EXPECT_EQ(this->log->Count(TestFixture::F::kDefault), 1);
}

TYPED_TEST(FileStorageTest, AnUnforcedSaveWritesOnlyAfterSetData) {
    auto* storage = this->Fresh();
    storage->SaveData(false);  // the start-up write
    ASSERT_EQ(this->Saves(), 1);

    // The save count goes 1, 2, 2, 2, 3 through this test: only a set value or a forced save adds
    // to it after the start-up write.
    storage->SetValue("Score", 10);
    storage->SaveData(false);
    EXPECT_EQ(this->Saves(), 2);
    storage->SaveData(false);
    EXPECT_EQ(this->Saves(), 2);

    // Neither deleting a key nor a default stored by a read marks the data changed...
    storage->DeleteData("Score");
    storage->GetData("Level", 3);
    storage->SaveData(false);
    EXPECT_EQ(this->Saves(), 2);
    // The deletion has only happened in memory so far, so a new storage still finds 10 in the
    // file.
    EXPECT_EQ(this->Fresh()->GetData("Score", -1), 10);

    // ...but a forced save writes both.
    storage->SaveData(true);
    EXPECT_EQ(this->Saves(), 3);
    auto* loaded = this->Fresh();
    EXPECT_EQ(loaded->GetData("Score", -1), -1);
    // The 3 was never set by the test; it is the default that the earlier read of "Level" stored.
    EXPECT_EQ(loaded->GetData("Level", -1), 3);
}

TYPED_TEST(FileStorageTest, DeleteAllDataRemovesTheFileButKeepsMemory) {
    auto* storage = this->Fresh();
    storage->SetValue("Score", 10);
    storage->SaveData(false);
    storage->DeleteAllData();
    // The announcement is logged at error level even when the deletion succeeds, so it counts in
    // ErrorCount() below.
    EXPECT_TRUE(this->log->Contains(core::LogLevel::Error, this->Line("Deleted All Data From ")));
    EXPECT_FALSE(std::filesystem::exists(this->File()));
    storage->DeleteAllData();  // a missing file is no error: only the two announcements
    EXPECT_EQ(this->log->Count(this->Line("Deleted All Data From ")), 2);
    EXPECT_EQ(this->ErrorCount(), 2);

    // The first storage still answers from memory after its file is gone, and a forced save builds
    // the file again from that.
    EXPECT_EQ(storage->GetData("Score", -1), 10);
    storage->SaveData(true);
    EXPECT_EQ(this->Fresh()->GetData("Score", -1), 10);
}

TYPED_TEST(FileStorageTest, AShorterRewriteLoadsToExactlyTheNewContent) {
    auto* storage = this->Fresh();
    for (int i = 0; i < 100; ++i)
        storage->SetValue("Key" + std::to_string(i), std::string(50, 'x'));
    storage->SaveData(true);
    const auto longSize = std::filesystem::file_size(this->File());
    // Only Key0 stays. DeleteData does not mark the data changed, so the save after this loop has
    // to be forced.
    for (int i = 1; i < 100; ++i)
        storage->DeleteData("Key" + std::to_string(i));
    storage->SaveData(true);
    // A rewrite that left the old tail in place would keep the old size and fail here.
    EXPECT_LT(std::filesystem::file_size(this->File()), longSize);

    auto* loaded = this->Fresh();
    EXPECT_EQ(loaded->GetData("Key0", std::string()), std::string(50, 'x'));
    EXPECT_EQ(loaded->GetData("Key1", std::string("gone")), "gone");
}

TYPED_TEST(FileStorageTest, ASaveCutShortAtAnyStepLeavesTheOldContentOrTheNew) {
    const AtomicWriteStep steps[] = {AtomicWriteStep::CreateTemp, AtomicWriteStep::Write,
                                     AtomicWriteStep::SyncFile,   AtomicWriteStep::Close,
                                     AtomicWriteStep::Rename,     AtomicWriteStep::SyncFolder};
    // Each round makes one step of the atomic write fail and checks what is on disk afterwards.
    for (AtomicWriteStep step : steps) {
        SCOPED_TRACE(std::string(platform::AtomicWriteStepName(step)));
        // Each round must start from the "Old" keys alone. The file of the round before already
        // holds "New", which would spoil the check for "absent".
        std::filesystem::remove(this->File());
        auto* storage = this->Fresh();
        for (int i = 0; i < 50; ++i)
            storage->SetValue("Old" + std::to_string(i), i);
        storage->SaveData(true);
        const std::string oldBytes = ReadText(this->File());
        // The log is not cleared between rounds, so each round compares with its own starting
        // count.
        const int saves = this->Saves();

        storage->DeleteData("Old0");
        storage->SetValue("New", std::string(500, 'n'));
        // Returning true makes the step fail. The step is captured by value, and the other steps
        // run as usual.
        platform::SetAtomicWriteFailureHook([step](AtomicWriteStep s) { return s == step; });
        storage->SaveData(true);
        // The hook has to be emptied before the save at the end of the round, which must succeed,
        // and before other tests write.
        platform::SetAtomicWriteFailureHook({});

        EXPECT_EQ(this->Saves(), saves);
        const std::string reason = std::string(platform::AtomicWriteStepName(step)) +
                                   " failed for " + this->File().string() + ": Input/output error";
        EXPECT_TRUE(this->log->Contains(core::LogLevel::Error,
                                        this->Line("Failed To Save Data:") + " " + reason));
        // The storage file is the only one left, so the failed save has removed its temp file
        // whichever step it stopped at.
        EXPECT_EQ(this->FolderListing(), std::vector<std::string>{TestFixture::F::kFile});
        auto* loaded = this->Fresh();
        // The folder sync follows the rename, so the save is reported as failed although the new
        // content is already in place.
        if (step == AtomicWriteStep::SyncFolder) {
            // Already renamed into place: only its durability is unknown.
            EXPECT_EQ(loaded->GetData("New", std::string()), std::string(500, 'n'));
            EXPECT_EQ(loaded->GetData("Old0", -1), -1);
        } else {
            EXPECT_EQ(ReadText(this->File()), oldBytes);
            EXPECT_EQ(loaded->GetData("Old0", -1), 0);
            EXPECT_EQ(loaded->GetData("Old49", -1), 49);
            EXPECT_EQ(loaded->GetData("New", std::string("absent")), "absent");
        }

        // The change is still pending, so the next unforced save writes it.
        storage->SaveData(false);
        EXPECT_EQ(this->Saves(), saves + 1);
        EXPECT_EQ(this->Fresh()->GetData("New", std::string()), std::string(500, 'n'));
    }
}

TYPED_TEST(FileStorageTest, AValueOfTheWrongKindReadsAsItsDefaultAndTheFileIsKeptAside) {
    {
        // What a flipped bit or two does: the level index now reads as a float, and so on.
        auto* damaged = this->Fresh();
        damaged->SetValue("LevelIndex", 7.0f);
        damaged->SetValue("TotalScore", 250);
        damaged->SetValue("Theme", 3);
        damaged->SetValue("Sound", std::string("on"));
        damaged->SaveData(true);
    }
    const std::string damage = ReadText(this->File());
    // Drops the messages of the writing run, so the error count below covers only the reading.
    this->log->Clear();

    auto* storage = this->Fresh();
    // The asset's name is the key it reads: "LevelIndex" here and "Theme" below.
    auto* level = this->world.template CreateAsset<SavedDataIntObject>("LevelIndex");
    level->sourceData.SetValue(storage);
    auto* theme = this->world.template CreateAsset<SavedDataColorObject>("Theme");
    theme->sourceData.SetValue(storage);
    EXPECT_EQ(level->Value(), 0);
    EXPECT_EQ(theme->Value(), SerializedColor{});
    EXPECT_EQ(storage->GetData("Sound", true), true);
    EXPECT_EQ(storage->GetData("TotalScore", 0), 250) << "the rest of the progress stays";

    // Three keys have the wrong kind, yet each message names the same copy, so the file is set
    // aside once and not once per key.
    const auto aside = this->Path(std::string(TestFixture::F::kFile) + ".corrupt-1");
    EXPECT_EQ(ReadText(aside), damage) << "the damaged file is kept for a look";
    const std::vector<std::string> problems = {
        "\"LevelIndex\" is float, read as int32",
        "\"Theme\" is int32, read as " + std::string(SerializedColor::kTypeName),
        "\"Sound\" is string, read as bool"};
    for (const std::string& problem : problems) {
        EXPECT_TRUE(this->log->Contains(core::LogLevel::Error,
                                        this->Line("Saved Data Wrong Kind:") + " " + problem +
                                            "; using its default, file kept as " + aside.string()))
            << problem << "\n"
            << ::testing::PrintToString(this->log->Messages());
    }
    // One error for each wrong key. "TotalScore" has the right kind and adds none.
    EXPECT_EQ(this->ErrorCount(), 3);

    // The defaults took the damaged values' places, and the next save repairs the file.
    EXPECT_EQ(level->Value(), 0);
    storage->SaveData(false);
    this->log->Clear();
    auto* next = this->Fresh();
    // Reading 0 and not -1 shows that the default was stored under the key as an int32. No new
    // error is logged, so the damage is gone from the file.
    EXPECT_EQ(next->GetData("LevelIndex", -1), 0);
    EXPECT_EQ(next->GetData("TotalScore", 0), 250);
    EXPECT_EQ(this->ErrorCount(), 0);
    EXPECT_EQ(ReadText(aside), damage);
}

// The game is run by a player whose save it may read but not write: a read-only file, a file
// another user made, or a read-only folder.
TYPED_TEST(FileStorageTest, ASaveThatCannotBeWrittenIsStillReadAndNeverReplaced) {
    using testing_support::kOrdinaryGroup;
    using testing_support::kOrdinaryUser;
    enum class Lock { ReadOnlyFile, OtherUsersFile, ReadOnlyFolder };
    // Root passes the permission checks that this test is about, so the reading part below runs as
    // an ordinary user.
    const bool root = ::geteuid() == 0;
    for (Lock lock : {Lock::ReadOnlyFile, Lock::OtherUsersFile, Lock::ReadOnlyFolder}) {
        SCOPED_TRACE(static_cast<int>(lock));
        if (lock == Lock::OtherUsersFile && !root)
            continue;  // only root can give a file to another user
        std::filesystem::remove(this->File());
        {
            auto* before = this->Fresh();
            before->SetValue("LevelIndex", 4);
            before->SetValue("TotalScore", 250);
            before->SaveData(true);
        }
        const std::string saved = ReadText(this->File());
        // Taken before the rights change, to show later that the refused save has added no temp
        // file or copy.
        const auto listing = this->FolderListing();

        const uid_t player = root ? kOrdinaryUser : ::geteuid();
        const gid_t group = root ? kOrdinaryGroup : ::getegid();
        ASSERT_EQ(::chown(this->folder.c_str(), player, group), 0);
        // Mode 0555 lets the player list the folder and open its files but create nothing. With
        // 0755 the folder stays writable, and a rename over a read-only file would succeed there,
        // so the storage has to test the file itself.
        ASSERT_EQ(::chmod(this->folder.c_str(), lock == Lock::ReadOnlyFolder ? 0555 : 0755), 0);
        // For OtherUsersFile the owner is root and the mode 0644, so the player may read the file
        // through the group's rights but not write it.
        ASSERT_EQ(::chown(this->File().c_str(), lock == Lock::OtherUsersFile ? 0 : player, group),
                  0);
        ASSERT_EQ(::chmod(this->File().c_str(), lock == Lock::ReadOnlyFile ? 0444 : 0644), 0);

        const std::string why =
            lock == Lock::ReadOnlyFolder
                ? "Cannot create files in " + this->folder.string() + ": Permission denied"
                : "Cannot write " + this->File().string() + ": Permission denied";
        // The result of the expectations inside is handed back as a bool, which the EXPECT_TRUE
        // after the call turns into a failure of this test.
        const bool passed = testing_support::PassesAsOrdinaryUser([&] {
            this->log->Clear();
            auto* storage = this->Fresh();
            EXPECT_EQ(storage->GetData("LevelIndex", 0), 4) << "the player's real progress";
            EXPECT_TRUE(this->log->Contains(core::LogLevel::Error,
                                            this->Line("Cannot Save Data:") + " (" + why +
                                                "); progress of this run will not be kept"))
                << ::testing::PrintToString(this->log->Messages());

            // Leaving the game saves, and that save must not put anything over the file.
            storage->SetValue("TotalScore", 300);
            storage->SaveData(true);
            EXPECT_EQ(this->Saves(), 0);
            EXPECT_EQ(ReadText(this->File()), saved);
            EXPECT_EQ(this->FolderListing(), listing);
            return !::testing::Test::HasFailure();
        });
        EXPECT_TRUE(passed);
        // Restores write rights, so that the next round can remove the file and the folder can be
        // cleaned up.
        ASSERT_EQ(::chmod(this->folder.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(this->File().c_str(), 0644), 0);
    }
}

TYPED_TEST(FileStorageTest, TheTempFileOfASaveKilledMidwayIsGoneAfterTheNextStart) {
    auto* storage = this->Fresh();
    storage->SetValue("LevelIndex", 4);
    storage->SaveData(true);
    // Looks like a temp file but belongs to another file name. The clean-up must leave it alone.
    WriteText(this->Path(".other.bin.Ab12Cd"), "another file's");

    // Killed after writing the temp file, before the rename.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Leaves the process when the rename is due, with the temp file still in the folder. _exit
        // skips destructors and exit handlers, as a kill would, so nothing tidies up.
        platform::SetAtomicWriteFailureHook([](AtomicWriteStep step) {
            if (step == AtomicWriteStep::Rename)
                ::_exit(0);
            return false;
        });
        storage->SetValue("LevelIndex", 5);
        storage->SaveData(true);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Status 0 comes only from the hook. Had the save run to its end without reaching the rename,
    // the child would have left with 1.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto leftovers = this->FolderListing();
    ASSERT_EQ(leftovers.size(), 3u) << ::testing::PrintToString(leftovers);
    // Relies on both dot names being listed before the storage file, so the temp file is at index
    // 0 or 1.
    const std::string temp = leftovers[0] == ".other.bin.Ab12Cd" ? leftovers[1] : leftovers[0];

    this->log->Clear();
    // The clean-up happens while loading. The value is still 4 because the child's 5 never got
    // past the temp file.
    EXPECT_EQ(this->Fresh()->GetData("LevelIndex", 0), 4);
    EXPECT_EQ(this->FolderListing(),
              (std::vector<std::string>{".other.bin.Ab12Cd", TestFixture::F::kFile}));
    EXPECT_TRUE(this->log->Contains(core::LogLevel::Warning,
                                    "Removed Unfinished Save:" + this->Path(temp).string()));
}

// Bound to one storage type, so this is no template and its tests can name the inherited members
// directly.
class BinaryStorageTest : public FileStorageTest<BinaryDataStorage> {};

TEST_F(BinaryStorageTest, AFileWithBytesOfALongerEarlierContentLoadsTheNewContent) {
    // Written in place by an earlier version of the game, over a longer content.
    std::filesystem::copy_file(testing::FixturePath("long_then_short.bin"), File());
    auto* storage = Fresh();
    EXPECT_EQ(storage->GetData("a", 0), 1);
    EXPECT_TRUE(log->Contains(core::LogLevel::Info, Line("Loaded Data:")));

    // Saving replaces the whole file, so the stale tail goes.
    storage->SaveData(true);
    EXPECT_LT(std::filesystem::file_size(File()), 6598u);
    EXPECT_EQ(Fresh()->GetData("a", 0), 1);
}

TEST_F(BinaryStorageTest, ADamagedFileIsSetAsideLoadsEmptyAndTheNextSaveStartsAfresh) {
    // The length is given because the text starts with a NUL: five bytes and the seven letters of
    // "garbage" make 12.
    const std::string damage("\x00\x01\x00\x00\x00garbage", 12);
    WriteText(File(), damage);
    auto* storage = Fresh();
    EXPECT_EQ(storage->GetData("Score", 5), 5);
    EXPECT_TRUE(log->Contains(core::LogLevel::Info, "Loaded Default Data!"));
    const auto aside = Path(std::string(F::kFile) + ".corrupt-1");
    EXPECT_EQ(ReadText(aside), damage) << "the player's bytes are kept";
    // Stops the test when no error was logged, since the next check reads the first entry. rfind
    // with position 0 tests whether the message starts with the prefix.
    ASSERT_EQ(ErrorCount(), 1);
    EXPECT_EQ(log->entries.front().message.rfind(Line("Binary Data Unreadable:"), 0), 0u);
    // Nothing was set, but the first save after start-up writes anyway, and it includes the
    // default 5 stored by the read above.
    storage->SaveData(false);
    EXPECT_EQ(Fresh()->GetData("Score", 0), 5);
    EXPECT_EQ(ReadText(aside), damage);
}

class JsonStorageTest : public FileStorageTest<JsonDataStorage> {};

TEST_F(JsonStorageTest, ADamagedFileIsSetAsideAndTheGameGoesOnEmpty) {
    const std::string damages[] = {
        "{\"Score\": {\"kind\": \"int32\", \"val",                 // cut short
        "\xEF\xBB\xBF[1, 2, 3]",                                   // JSON, but not a storage
        "{\"Score\": {\"kind\": \"int32\", \"value\": \"ten\"}}",  // wrong value
        std::string("\x00\x01\x00\x00\x00\xFF\xFF", 7),            // not text at all
    };
    // The copies of earlier rounds stay in the folder, so the number in the expected name rises
    // from 1 to 4 and no copy is overwritten.
    int n = 0;
    for (const std::string& damage : damages) {
        SCOPED_TRACE(damage);
        ++n;
        WriteText(File(), damage);
        log->Clear();
        auto* storage = Fresh();
        EXPECT_EQ(storage->GetData("Score", 7), 7);

        const auto aside = Path(std::string(F::kFile) + ".corrupt-" + std::to_string(n));
        EXPECT_EQ(ReadText(aside), damage);
        // The damaged file has been moved, not copied: its old name is free until the save below.
        EXPECT_FALSE(std::filesystem::exists(File()));
        ASSERT_EQ(ErrorCount(), 1);
        EXPECT_EQ(log->entries.front().message.rfind(Line("Json Data Unreadable:"), 0), 0u);
        EXPECT_NE(log->entries.front().message.find("kept as " + aside.string()),
                  std::string::npos);

        // The next start is a normal one.
        storage->SaveData(false);
        log->Clear();
        EXPECT_EQ(Fresh()->GetData("Score", 0), 7);
        EXPECT_TRUE(log->Contains(core::LogLevel::Info, Line("Json Loaded Data:")));
    }
}

// A loader that finds nothing the first time, as a storage on a folder not yet mounted might.
class LateStorage : public AbstractDataStorage {
  public:
    int reads = 0;

  protected:
    // The first call reports that nothing could be loaded; later calls give an empty dictionary,
    // which counts as loaded.
    std::optional<DataDict> GetDataFromFile(const std::filesystem::path&) override {
        if (++reads == 1)
            return std::nullopt;
        return DataDict{};
    }
    void EncodeData(const DataDict&, std::string& out) override { out.clear(); }
};

TEST_F(JsonStorageTest, ALoadThatGivesNothingIsTriedAgainAtTheNextAccess) {
    auto* storage = world.CreateAsset<LateStorage>("Late");
    storage->LoadData();
    EXPECT_EQ(log->Messages(), (std::vector<std::string>{"Call Load Data",
                                                         "Call Loaded Current Data But It null!"}));
    // LoadData used up the first, empty-handed read, so this access reads again, gets the empty
    // dictionary and returns its default.
    EXPECT_EQ(storage->GetData("Score", 2), 2);
    EXPECT_EQ(storage->reads, 2);
}

}  // namespace
}  // namespace Packs
