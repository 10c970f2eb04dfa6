/*
 * Drives a named pipe that takes lines of text from other processes and keeps the latest whole
 * number for its owner to take. Each test places the pipe in a temporary folder and writes through
 * Ask; where results depend on the pipe's own thread, Drain or WaitFor comes before the look at
 * them. Calls carries the callbacks over to the test thread under a mutex. It is declared before
 * the pipe, whose callback refers to it, so it outlives the pipe.
 */
#include "platform/ask_pipe.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace {

using platform::AskPipe;
using platform_test::TempFolder;

// Counts the thread's calls, so a test can wait for the one its write makes.
struct Calls {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;

    void Add() {
        std::lock_guard lock(mutex);
        ++count;
        changed.notify_all();
    }
    bool WaitFor(int n) {
        std::unique_lock lock(mutex);
        // The count is tested before sleeping, so a call made before this wait began is not
        // missed.
        return changed.wait_for(lock, std::chrono::seconds(5), [&] { return count >= n; });
    }
};

// As a reader in another process asks: opened without blocking, refused when nobody listens.
bool Ask(const std::filesystem::path& path, const std::string& text) {
    // Without O_NONBLOCK, opening a pipe nobody reads would hang. There is no O_CREAT, so a
    // missing path fails too.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// Waits until the thread has read everything written and made the calls it owes.
void Drain(const std::filesystem::path& path, Calls& calls, int owed) {
    // A second read end, used only to ask how much is unread; it takes no bytes from the pipe's
    // thread.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    // Starts above zero so that the loop asks at least once.
    int left = 1;
    for (int i = 0; i < 1000 && left > 0; ++i) {
        ASSERT_EQ(::ioctl(fd, FIONREAD, &left), 0);
        if (left > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(fd);
    ASSERT_EQ(left, 0);
    // An empty pipe shows the bytes were read, not yet handled. With nothing owed this returns at
    // once, and only the pause below gives a wrong call time to show.
    ASSERT_TRUE(calls.WaitFor(owed));
    // The last read may still be on its way through the lines.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST(AskPipe, GivesTheLatestNumberWrittenSinceItWasLastTaken) {
    struct Case {
        const char* name;
        std::vector<std::string> writes;
        std::optional<long long> taken;
    };
    // A line counts once its newline comes: "12" then "34\n" gives 1234. A bad line leaves an
    // earlier number standing, so 8 survives "9x".
    const std::vector<Case> cases = {
        {"one ask", {"7\n"}, 7},
        {"asks one after another", {"1\n", "2\n", "30\n"}, 30},
        {"several in one write", {"4\n5\n6\n"}, 6},
        {"a line split over two writes", {"12", "34\n"}, 1234},
        {"a negative number", {"-3\n"}, -3},
        {"no number", {"soon\n", "\n"}, std::nullopt},
        {"a number and then nonsense", {"8\n", "9x\n", "\n"}, 8},
        {"a line far longer than a number", {std::string(100, '9') + "\n"}, std::nullopt},
        {"a number after a long line", {std::string(100, '9') + "\n", "2\n"}, 2},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::filesystem::path path = folder.Path() / "state.json.ask";
        Calls calls;
        AskPipe pipe(path.string(), [&] { calls.Add(); });
        ASSERT_TRUE(pipe.ok()) << pipe.error();
        for (const std::string& w : c.writes)
            ASSERT_TRUE(Ask(path, w)) << c.name;
        // One call is the least a number brings; how many calls several writes make is left open.
        Drain(path, calls, c.taken ? 1 : 0);
        EXPECT_EQ(pipe.Take(), c.taken) << c.name;
        EXPECT_EQ(pipe.Take(), std::nullopt) << c.name << ": taken twice";
        if (!c.taken) {
            EXPECT_EQ(calls.count, 0) << c.name << ": a call for no ask";
        }
    }
}

// A reader tells a listening game from one that is not there by whether the pipe opens.
TEST(AskPipe, ReplacesWhatAnEarlierRunLeftAndGoesWithItsOwner) {
    TempFolder folder;
    const std::filesystem::path path = folder.Path() / "state.json.ask";
    // An ordinary file, so the pipe has to replace it rather than open it.
    std::ofstream(path) << "left behind";
    {
        Calls calls;
        AskPipe pipe(path.string(), [&] { calls.Add(); });
        ASSERT_TRUE(pipe.ok()) << pipe.error();
        EXPECT_TRUE(std::filesystem::is_fifo(path));
        ASSERT_TRUE(Ask(path, "1\n"));
        ASSERT_TRUE(calls.WaitFor(1));
    }
    // The pipe's destructor ran at the end of the block above and must have removed the path.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(Ask(path, "2\n"));
}

TEST(AskPipe, SaysWhyWhenNoPipeCanBeMade) {
    TempFolder folder;
    AskPipe pipe((folder.Path() / "missing" / "state.json.ask").string(), [] {});
    EXPECT_FALSE(pipe.ok());
    EXPECT_NE(pipe.error().find("missing"), std::string::npos);
    // Take may be called on a pipe that failed to open, and gives nothing.
    EXPECT_EQ(pipe.Take(), std::nullopt);
}

}  // namespace
