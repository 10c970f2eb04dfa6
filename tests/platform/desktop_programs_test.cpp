#include "platform/desktop_programs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/data_folder.h"
#include "platform/file_io.h"
#include "platform/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Puts `folder` first on $PATH, and sets HOME and XDG_CONFIG_HOME below the temp folder,
// for the life of the fixture.
class DesktopProgramsTest : public ::testing::Test {
  protected:
    DesktopProgramsTest() {
        for (const char* name : {"PATH", "HOME", "XDG_CONFIG_HOME"})
            saved_.push_back({name, std::getenv(name) ? std::getenv(name) : ""});
        bin_ = temp_.Path() / "bin";
        fs::create_directories(bin_);
        // saved_[0] is PATH because the loop above stores it first; reordering the names would
        // break this line. The old value stays behind `bin_`, since the scripts need commands such
        // as sleep.
        setenv("PATH", (bin_.string() + ":" + saved_[0].second).c_str(), 1);
        setenv("HOME", (temp_.Path() / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (temp_.Path() / "home" / ".config").c_str(), 1);
        fs::create_directories(temp_.Path() / "home" / ".config");
        platform::SetDataFolder(temp_.Path() / "data");
    }
    ~DesktopProgramsTest() override {
        for (auto& [name, value] : saved_)
            setenv(name.c_str(), value.c_str(), 1);
        platform::SetDataFolder({});
    }
    void Program(const std::string& name, const std::string& script) {
        fs::path p = bin_ / name;
        // The temporary stream closes at the end of this statement, so the script is complete
        // before it is made executable and started.
        std::ofstream(p) << "#!/bin/sh\n" << script << "\n";
        fs::permissions(p, fs::perms::owner_all);
    }
    // Waits a little for a file a detached program writes.
    std::string WaitForFile(const fs::path& p) {
        // Up to 200 rounds of 10 ms, about two seconds. The shell creates the file before printf
        // fills it, hence the extra 20 ms below. A file that never appears gives "".
        for (int i = 0; i < 200 && !fs::exists(p); ++i)
            std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(20ms);
        return platform::ReadFileBytes(p).value_or("");
    }

    platform_test::TempFolder temp_;
    fs::path bin_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(DesktopProgramsTest, ArgumentsReachTheProgramVerbatimWithoutAShell) {
    Program("say", "for a in \"$@\"; do printf '[%s]' \"$a\"; done");
    // The brackets show where an argument begins and ends: splitting at the space would print
    // [two][words], and a shell would have replaced $HOME.
    auto out = platform::RunForOutput({"say", "two words", "$HOME", "a;b", "'q'", "`x`"}, 2s);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, "[two words][$HOME][a;b]['q'][`x`]");
}

TEST_F(DesktopProgramsTest, FailuresGiveNoOutput) {
    // Output is printed before the failing exit, to show that partial output is dropped when the
    // exit code is not 0.
    Program("fails", "echo partial; exit 3");
    Program("sleeps", "sleep 5");
    EXPECT_FALSE(platform::RunForOutput({"fails"}, 2s));
    EXPECT_FALSE(platform::RunForOutput({"no-such-program-here"}, 2s));
    EXPECT_FALSE(platform::RunForOutput({}, 2s));
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(platform::RunForOutput({"sleeps"}, 200ms));
    // The limit lies below the 5 s sleep, so waiting for the program to end would fail the test,
    // yet far above 200 ms to allow for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s) << "killed at its time-out";
    EXPECT_TRUE(platform::FindProgram("no-such-program-here").empty());
    EXPECT_EQ(platform::FindProgram("fails"), bin_ / "fails");
}

TEST_F(DesktopProgramsTest, ADetachedProgramRunsOnItsOwn) {
    const fs::path done = temp_.Path() / "done";
    Program("record", "printf '%s|' \"$@\" > \"" + done.string() + "\"");
    // The call reports only that the program was started, so its result has to be awaited through
    // the file.
    EXPECT_TRUE(platform::StartDetached({"record", "one", "two three"}));
    EXPECT_EQ(WaitForFile(done), "one|two three|");
    EXPECT_FALSE(platform::StartDetached({"no-such-program-here"}));
}

TEST_F(DesktopProgramsTest, PicturesGoWhereTheDesktopKeepsThem) {
    if (platform::FindProgram("xdg-user-dir").empty())
        GTEST_SKIP() << "no xdg-user-dir";
    // Unnamed: the desktop answers with the home folder, and the data folder is used.
    EXPECT_EQ(platform::PicturesFolder(), temp_.Path() / "data");
    // The stream closes with this statement, before the next lookup reads the file. $HOME is
    // written literally and stands for the fixture's home folder.
    std::ofstream(temp_.Path() / "home" / ".config" / "user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(platform::PicturesFolder(), temp_.Path() / "home" / "Bilder");
    EXPECT_TRUE(fs::is_directory(temp_.Path() / "home" / "Bilder")) << "made when missing";
}

TEST_F(DesktopProgramsTest, AMailIsComposedWithThePictureAttached) {
    const fs::path done = temp_.Path() / "mail";
    // This script hides an installed xdg-email, so the test opens no mail window.
    Program("xdg-email", "printf '%s|' \"$@\" > \"" + done.string() + "\"");
    EXPECT_TRUE(platform::ComposeMail("Tile Trio", "https://x/y?id=1&b=2", "/tmp/Image.png"));
    EXPECT_EQ(WaitForFile(done),
              "--utf8|--subject|Tile Trio|--body|https://x/y?id=1&b=2|--attach|/tmp/Image.png|");
    // Without the removal WaitForFile would find the first mail's file at once and might return
    // its contents.
    fs::remove(done);
    EXPECT_TRUE(platform::ComposeMail("S", "B", {}));
    // An empty picture path leaves out --attach altogether instead of passing an empty argument.
    EXPECT_EQ(WaitForFile(done), "--utf8|--subject|S|--body|B|");
}

}  // namespace
