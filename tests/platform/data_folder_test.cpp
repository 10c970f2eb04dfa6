/*
 * Checks how the data folder is chosen: an explicit override first, then XDG_DATA_HOME, then HOME.
 * The choice is made anew on a call to DataFolder, which also creates the folder, so the tests
 * change the environment between calls and look at the result. Variables and override belong to
 * the whole process, and the fixture puts them back afterwards.
 */
#include "platform/data_folder.h"

#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include "platform/file_io.h"
#include "test_support.h"

namespace {

// Saves and restores the variables the data folder depends on.
class DataFolderTest : public ::testing::Test {
  protected:
    // An optional tells an unset variable from an empty one, so that TearDown can unset it again
    // instead of leaving "" behind.
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        }
        // An empty path removes the override; left in place, it would decide the folder for later
        // tests too.
        platform::SetDataFolder({});
    }

    platform_test::TempFolder folder_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DataFolderTest, FollowsXdgThenHomeAndIsCreated) {
    ::setenv("XDG_DATA_HOME", (folder_.Path() / "xdg").c_str(), 1);
    EXPECT_EQ(platform::DataFolder(), folder_.Path() / "xdg" / "tiletrio");
    EXPECT_TRUE(std::filesystem::is_directory(folder_.Path() / "xdg" / "tiletrio"));

    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    ::setenv("HOME", folder_.Path().c_str(), 1);
    // A relative XDG_DATA_HOME is treated as if it were unset, so the folder falls back to
    // .local/share below HOME.
    EXPECT_EQ(platform::DataFolder(), folder_.Path() / ".local" / "share" / "tiletrio");

    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(platform::DataFolder(), folder_.Path() / ".local" / "share" / "tiletrio");
}

TEST_F(DataFolderTest, OverrideWinsUntilCleared) {
    ::setenv("XDG_DATA_HOME", (folder_.Path() / "xdg").c_str(), 1);
    platform::SetDataFolder(folder_.Path() / "custom" / "dir");
    // The override is used exactly as given, with no "tiletrio" appended, and missing parents are
    // created as well.
    EXPECT_EQ(platform::DataFolder(), folder_.Path() / "custom" / "dir");
    EXPECT_TRUE(std::filesystem::is_directory(folder_.Path() / "custom" / "dir"));
    platform::SetDataFolder({});
    EXPECT_EQ(platform::DataFolder(), folder_.Path() / "xdg" / "tiletrio");
}

TEST_F(DataFolderTest, UncreatableFolderIsLogged) {
    // A regular file stands where the parent folder should be, so creating "sub" fails whatever
    // rights the user has. DataFolder still returns the path and reports the failure through one
    // logged error.
    ASSERT_TRUE(platform::AtomicWriteFile(folder_.Path() / "file", "x"));
    platform::SetDataFolder(folder_.Path() / "file" / "sub");
    platform_test::LogCapture log;
    EXPECT_EQ(platform::DataFolder(), folder_.Path() / "file" / "sub");
    EXPECT_EQ(log.Count(core::LogLevel::Error), 1u);
}

}  // namespace
