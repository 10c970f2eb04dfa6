#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "raw_socket.h"

namespace server::testing_support {
namespace {

using std::chrono::milliseconds;

// The real executable on a free port, started as scripts start it.
class Executable {
  public:
    explicit Executable(std::vector<std::string> extra = {}) {
        dir_ = (std::filesystem::temp_directory_path() / "tt_server_exe_XXXXXX").string();
        if (mkdtemp(dir_.data()) == nullptr) {
            return;
        }
        const std::string binary = std::string(TT_BINARY_DIR) + "/server/tiletrio-server";
        std::vector<std::string> args = {binary, "--port", "0", "--db", dir_ + "/scores.db"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);

        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        pollfd fd{out[0], POLLIN, 0};
        while (firstLine_.find('\n') == std::string::npos && poll(&fd, 1, 5000) > 0) {
            char buffer[256];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            firstLine_.append(buffer, static_cast<size_t>(n));
        }
        close(out[0]);
        const std::string prefix = "listening on 127.0.0.1:";
        if (firstLine_.rfind(prefix, 0) == 0) {
            port_ = std::stoi(firstLine_.substr(prefix.size()));
        }
    }
    ~Executable() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    int Port() const { return port_; }
    const std::string& FirstLine() const { return firstLine_; }
    const std::string& Dir() const { return dir_; }

    // Sends SIGTERM and waits at most `limit` for the exit; its status, or -1 on time-out.
    int Terminate(milliseconds limit) {
        kill(pid_, SIGTERM);
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return status;
            }
            std::this_thread::sleep_for(milliseconds(10));
        }
        return -1;
    }

  private:
    std::string dir_;
    std::string firstLine_;
    pid_t pid_ = 0;
    int port_ = 0;
};

int CountryStatus(int port, milliseconds wait) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(wait);
    client.set_read_timeout(wait);
    const auto reply = client.Get("/json");
    return reply ? reply->status : 0;
}

TEST(ExecutableTest, ReportsItsPortServesAndStopsOnSigterm) {
    Executable server;
    ASSERT_GT(server.Port(), 0) << server.FirstLine();

    httplib::Client client("127.0.0.1", server.Port());
    client.set_connection_timeout(2);
    client.set_read_timeout(5);
    const auto reply = client.Get("/json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_NE(reply->body.find("\"country\":\"United States\""), std::string::npos);

    const int status = server.Terminate(milliseconds(5000));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(ExecutableTest, TwoHundredSlowClientsNeitherStarveOthersNorHoldUpSigterm) {
    Executable server;
    ASSERT_GT(server.Port(), 0) << server.FirstLine();
    // 200 clients from 200 addresses, each sending its headers a byte at a time.
    std::vector<int> slow;
    for (int i = 0; i < 200; ++i) {
        const std::string source =
            "127.0." + std::to_string(1 + i / 200) + "." + std::to_string(1 + i % 200);
        slow.push_back(ConnectFrom(source, server.Port()));
        ASSERT_GE(slow.back(), 0) << source;
    }
    std::atomic<bool> dripping{true};
    std::thread drip([&] {
        const std::string headers = "POST /update HTTP/1.1\r\nHost: x\r\nX-Padding: ";
        for (size_t i = 0; dripping; ++i) {
            for (int fd : slow) {
                SendAll(fd, std::string(1, i < headers.size() ? headers[i] : 'a'));
            }
            std::this_thread::sleep_for(milliseconds(100));
        }
    });
    std::this_thread::sleep_for(milliseconds(300));
    // A normal client is served within a second.
    EXPECT_EQ(CountryStatus(server.Port(), milliseconds(1000)), 200);

    const int status = server.Terminate(milliseconds(5000));
    dripping = false;
    drip.join();
    for (int fd : slow) {
        Close(fd);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(ExecutableTest, DatabaseAndKeyAreReadableByTheOwnerOnly) {
    Executable server;
    ASSERT_GT(server.Port(), 0) << server.FirstLine();
    namespace fs = std::filesystem;
    for (const char* name : {"scores.db", "scores.db.key", "scores.db-wal"}) {
        const fs::path file = fs::path(server.Dir()) / name;
        ASSERT_TRUE(fs::exists(file)) << name;
        const auto others = fs::perms::group_all | fs::perms::others_all;
        EXPECT_EQ(fs::status(file).permissions() & others, fs::perms::none) << name;
    }
}

}  // namespace
}  // namespace server::testing_support
