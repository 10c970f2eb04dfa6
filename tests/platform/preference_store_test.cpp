/*
 * Checks the JSON-backed preference store mostly by changing it through one PreferenceStore and
 * reading it back through another on the same file, which shows what reached the disk and not just
 * what is in memory. The fixture gives each test a fresh folder, and tests of damaged content put
 * raw text in place before a store opens it. LogCapture objects are created after that setup, so
 * the counts cover only what the store reports. The write failure hook, the data folder and the
 * shared store are process-wide and have to be put back after use.
 */
#include "platform/preference_store.h"

#include <gtest/gtest.h>

#include "platform/data_folder.h"
#include "platform/file_io.h"
#include "test_support.h"

namespace {

using platform::PreferenceStore;
using platform_test::LogCapture;
using platform_test::TempFolder;

class PreferenceStoreTest : public ::testing::Test {
  protected:
    // Runs even when an ASSERT leaves a test early; a hook left in place would make writes in
    // later tests fail.
    void TearDown() override { platform::SetAtomicWriteFailureHook({}); }

    // A failed ASSERT in here returns from this helper only; the calling test is marked as failed
    // but goes on.
    void WriteFile(const std::string& text) { ASSERT_TRUE(platform::AtomicWriteFile(file_, text)); }

    TempFolder folder_;
    // Initialised from folder_, so it has to stay declared after it.
    std::filesystem::path file_ = folder_.Path() / "preferences.json";
};

TEST_F(PreferenceStoreTest, MissingKeysGiveTheDefault) {
    LogCapture log;
    PreferenceStore store(file_);
    EXPECT_EQ(store.GetInt("IsFirstOpen", 7), 7);
    EXPECT_EQ(store.GetFloat("f", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("s", "def"), "def");
    // Asked after GetInt, which shows that reading with a default does not create the key.
    EXPECT_FALSE(store.HasKey("IsFirstOpen"));
    EXPECT_TRUE(log.Entries().empty()) << "a missing file is a new install, not an error";
}

TEST_F(PreferenceStoreTest, EveryTypeSurvivesAReload) {
    {
        PreferenceStore store(file_);
        EXPECT_TRUE(store.SetInt("IsNewUser", 1));
        // The smallest 32-bit int, written as a subtraction because 2147483648 does not fit in an
        // int before the minus sign is applied.
        EXPECT_TRUE(store.SetInt("neg", -2147483647 - 1));
        // 0.1f has no exact binary form, so the exact comparison after the reload fails if the
        // text in the file loses any float precision.
        EXPECT_TRUE(store.SetFloat("SavedGetBannerHeightInPixels", 0.1f));
        EXPECT_TRUE(store.SetString("CurrentLanguageTwoLetterISO", "es"));
        EXPECT_TRUE(store.SetString("name", "Zoë \"quoted\"\n"));
    }
    PreferenceStore reloaded(file_);
    EXPECT_EQ(reloaded.GetInt("IsNewUser"), 1);
    EXPECT_EQ(reloaded.GetInt("neg"), -2147483647 - 1);
    EXPECT_EQ(reloaded.GetFloat("SavedGetBannerHeightInPixels"), 0.1f);
    EXPECT_EQ(reloaded.GetString("CurrentLanguageTwoLetterISO"), "es");
    EXPECT_EQ(reloaded.GetString("name"), "Zoë \"quoted\"\n");
}

TEST_F(PreferenceStoreTest, AKeyHoldsOneTypeAtATime) {
    PreferenceStore store(file_);
    store.SetInt("k", 5);
    // A value of another type is not converted: the int 5 read as a string gives the default, not
    // "5".
    EXPECT_EQ(store.GetString("k", "none"), "none");
    EXPECT_EQ(store.GetFloat("k", -1.0f), -1.0f);
    store.SetString("k", "text");
    EXPECT_EQ(store.GetInt("k", 9), 9);

    // The reload shows that the int entry left the file too; if it had stayed beside the string,
    // GetInt would return 5 here.
    PreferenceStore reloaded(file_);
    EXPECT_EQ(reloaded.GetString("k"), "text");
    EXPECT_EQ(reloaded.GetInt("k", 9), 9);
}

TEST_F(PreferenceStoreTest, DeletionsAreWrittenToo) {
    {
        PreferenceStore store(file_);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetString("c", "3");
        EXPECT_TRUE(store.DeleteKey("a"));
        // Deleting a key that was never set counts as success.
        EXPECT_TRUE(store.DeleteKey("never-set"));
        EXPECT_FALSE(store.HasKey("a"));
    }
    {
        PreferenceStore store(file_);
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("b"), 2);
        EXPECT_TRUE(store.DeleteAll());
    }
    PreferenceStore store(file_);
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_FALSE(store.HasKey("c"));
}

TEST_F(PreferenceStoreTest, DamagedFileIsSetAsideReadsEmptyAndLogsAnError) {
    // In turn: an empty file, a truncated object, valid JSON that is not an object, two sections
    // that are not objects, and bytes that are not UTF-8.
    const std::string damaged[] = {
        "",
        "{\"int\": {\"a\": 1}",
        "[1, 2]",
        "{\"int\": 5}",
        "{\"string\": [\"x\"]}",
        "\xff\xfe garbage",
    };
    // The cases share one folder and the files set aside pile up, so the first case expects the
    // suffix -1, the second -2 and so on.
    int n = 0;
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        ++n;
        WriteFile(text);
        LogCapture log;
        PreferenceStore store(file_);
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(log.Count(core::LogLevel::Error), 1u);
        const auto aside = folder_.Path() / ("preferences.json.corrupt-" + std::to_string(n));
        EXPECT_EQ(platform::ReadFileBytes(aside), text) << "the damaged file is kept";
        // The next change starts a new file beside it.
        EXPECT_TRUE(store.SetInt("a", 2));
        EXPECT_EQ(PreferenceStore(file_).GetInt("a"), 2);
        EXPECT_EQ(platform::ReadFileBytes(aside), text);
    }
}

TEST_F(PreferenceStoreTest, TheTempFileOfAWriteCutShortIsRemovedOnOpening) {
    {
        PreferenceStore store(file_);
        ASSERT_TRUE(store.SetInt("a", 1));
    }
    // What a kill between writing the temp file and renaming it leaves.
    ASSERT_TRUE(platform::AtomicWriteFile(folder_.Path() / ".preferences.json.q1W2e3", "{"));
    LogCapture log;
    EXPECT_EQ(PreferenceStore(file_).GetInt("a"), 1);
    // Only the real file is left, and its value was read back intact above.
    EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{"preferences.json"});
    EXPECT_EQ(log.Count(core::LogLevel::Warning), 1u);
}

TEST_F(PreferenceStoreTest, ValuesOfTheWrongTypeAreSkippedWithAWarning) {
    // Five entries do not fit their section: "x", 9999999999 (above 2147483647), 1.5, null and the
    // number 4 as a string. The whole number 2 is accepted as a float.
    WriteFile(R"({"int": {"good": 3, "text": "x", "huge": 9999999999, "real": 1.5},
                  "float": {"f": 2, "bad": null}, "string": {"s": "ok", "n": 4}})");
    LogCapture log;
    PreferenceStore store(file_);
    EXPECT_EQ(store.GetInt("good"), 3);
    EXPECT_EQ(store.GetFloat("f"), 2.0f);
    EXPECT_EQ(store.GetString("s"), "ok");
    for (const char* key : {"text", "huge", "real", "bad", "n"}) {
        EXPECT_FALSE(store.HasKey(key)) << key;
    }
    // One warning for each bad entry and no error: the good values beside them stay usable.
    EXPECT_EQ(log.Count(core::LogLevel::Warning), 5u);
    EXPECT_EQ(log.Count(core::LogLevel::Error), 0u);
}

TEST_F(PreferenceStoreTest, FailedWriteReportsAndKeepsTheOldFile) {
    PreferenceStore store(file_);
    ASSERT_TRUE(store.SetInt("level", 1));
    // Failing at the rename means the new content never replaces preferences.json, so the old file
    // stays whole.
    platform::SetAtomicWriteFailureHook(
        [](platform::AtomicWriteStep step) { return step == platform::AtomicWriteStep::Rename; });
    {
        LogCapture log;
        EXPECT_FALSE(store.SetInt("level", 2));
        EXPECT_EQ(log.Count(core::LogLevel::Error), 1u);
    }
    EXPECT_EQ(store.GetInt("level"), 2) << "the value stays in memory";
    EXPECT_EQ(PreferenceStore(file_).GetInt("level"), 1);

    platform::SetAtomicWriteFailureHook({});
    // Save() writes what memory holds, so the 2 that failed earlier reaches the disk without being
    // set again.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(file_).GetInt("level"), 2);
}

TEST_F(PreferenceStoreTest, SharedStoreLivesInTheDataFolder) {
    // The folder is set before the reset so that the next Shared() builds its store there. The
    // "data" folder does not exist yet; the first write creates it.
    platform::SetDataFolder(folder_.Path() / "data");
    PreferenceStore::ResetShared();
    PreferenceStore::Shared().SetInt("IsFirstOpen", 1);
    EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "data" / "preferences.json"));
    // Drops the copy in memory, so the value read next has to come from the file.
    PreferenceStore::ResetShared();
    EXPECT_EQ(PreferenceStore::Shared().GetInt("IsFirstOpen"), 1);
    PreferenceStore::ResetShared();
    platform::SetDataFolder({});
}

}  // namespace
