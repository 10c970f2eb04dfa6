#include "platform/file_io.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using platform::AtomicWriteStep;
using platform_test::TempFolder;

constexpr AtomicWriteStep kAllSteps[] = {
    AtomicWriteStep::CreateTemp, AtomicWriteStep::Write,  AtomicWriteStep::SyncFile,
    AtomicWriteStep::Close,      AtomicWriteStep::Rename, AtomicWriteStep::SyncFolder,
};

// Clears the failure hook even when an assertion ends the test early.
class AtomicWriteFile : public ::testing::Test {
  protected:
    void TearDown() override { platform::SetAtomicWriteFailureHook({}); }

    void FailAt(AtomicWriteStep failing) {
        platform::SetAtomicWriteFailureHook(
            [failing](AtomicWriteStep step) { return step == failing; });
    }

    std::string Read() const { return platform::ReadFileBytes(target_).value_or("<missing>"); }

    TempFolder folder_;
    std::filesystem::path target_ = folder_.Path() / "save.dat";
    // Large enough that a torn write would be visible as a mix.
    std::string old_ = std::string(40000, 'o');
    std::string new_ = std::string(50000, 'n');
};

TEST_F(AtomicWriteFile, CreatesAndReplacesWithoutLeavingTempFiles) {
    ASSERT_TRUE(platform::AtomicWriteFile(target_, old_));
    EXPECT_EQ(Read(), old_);
    ASSERT_TRUE(platform::AtomicWriteFile(target_, new_));
    EXPECT_EQ(Read(), new_);
    EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{"save.dat"});
}

TEST_F(AtomicWriteFile, FailureAtAnyStepLeavesOldOrNewContentAndNoTempFile) {
    for (AtomicWriteStep step : kAllSteps) {
        SCOPED_TRACE(std::string(platform::AtomicWriteStepName(step)));
        platform::SetAtomicWriteFailureHook({});
        ASSERT_TRUE(platform::AtomicWriteFile(target_, old_));
        FailAt(step);

        std::string error;
        EXPECT_FALSE(platform::AtomicWriteFile(target_, new_, &error));
        EXPECT_NE(error.find(platform::AtomicWriteStepName(step)), std::string::npos) << error;
        // Only a failure after the rename can show the new bytes.
        EXPECT_EQ(Read(), step == AtomicWriteStep::SyncFolder ? new_ : old_);
        EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{"save.dat"});
    }
}

// A process killed part-way through a save is the case that matters: nothing cleans up.
// The child stops dead at each step in turn; the target must then hold exactly old or new.
TEST_F(AtomicWriteFile, ProcessDyingAtAnyStepLeavesOldOrNewContent) {
    for (AtomicWriteStep step : kAllSteps) {
        SCOPED_TRACE(std::string(platform::AtomicWriteStepName(step)));
        ASSERT_TRUE(platform::AtomicWriteFile(target_, old_));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::SetAtomicWriteFailureHook([step](AtomicWriteStep at) {
                if (at == step) {
                    ::_exit(0);
                }
                return false;
            });
            platform::AtomicWriteFile(target_, new_);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << "step never reached";
        EXPECT_EQ(Read(), step == AtomicWriteStep::SyncFolder ? new_ : old_);
        // A later save still succeeds beside whatever the dead process left.
        ASSERT_TRUE(platform::AtomicWriteFile(target_, new_));
        EXPECT_EQ(Read(), new_);
    }
}

TEST_F(AtomicWriteFile, MissingFolderIsAnError) {
    std::string error;
    EXPECT_FALSE(platform::AtomicWriteFile(folder_.Path() / "no" / "file", "x", &error));
    EXPECT_NE(error.find("CreateTemp"), std::string::npos) << error;
}

TEST(ReadFileBytes, ReturnsEveryByteOrNothing) {
    TempFolder folder;
    const std::string bytes("a\0b\xff\n", 5);
    ASSERT_TRUE(platform::AtomicWriteFile(folder.Path() / "bin", bytes));
    EXPECT_EQ(platform::ReadFileBytes(folder.Path() / "bin"), bytes);

    std::string error;
    EXPECT_EQ(platform::ReadFileBytes(folder.Path() / "absent", &error), std::nullopt);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(platform::ReadFileBytes(folder.Path(), &error), std::nullopt) << "a folder";
}

}  // namespace
