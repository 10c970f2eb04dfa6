/*
 * Starts the built server program as a child process and tests it from outside: its first output
 * line, its answers, its file permissions and its exit on SIGTERM. Executable owns the process and
 * its folder; its constructor returns once the port is known or the start has failed. Tests
 * therefore check Port() before anything else, then send requests and call Terminate() for the
 * exit status.
 */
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
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "raw_socket.h"
#include "server/core/digest.h"
#include "test_redis.h"

namespace server::testing_support {
namespace {

using std::chrono::milliseconds;

// The real executable on a free port, started as scripts start it.
class Executable {
  public:
    // A constructor cannot use ASSERT macros, so any failure here leaves port_ at 0 and the test's
    // own check on Port() reports it.
    explicit Executable(std::vector<std::string> extra = {}) {
        dir_ = (std::filesystem::temp_directory_path() / "tt_server_exe_XXXXXX").string();
        if (mkdtemp(dir_.data()) == nullptr) {
            return;
        }
        const std::string binary = std::string(TT_BINARY_DIR) + "/server/tiletrio-server";
        // Port 0 lets the system pick a free port, so tests can run side by side; the real number
        // is read from the output below.
        std::vector<std::string> args = {binary, "--port", "0", "--db", dir_ + "/scores.db"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        // posix_spawn() finds the end of the arguments by this null. The pointers lead into
        // `args`, which must stay unchanged until the call is done.
        argv.push_back(nullptr);

        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the write end of the pipe. It has no use for the
        // read end, which is closed in it next.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            // The value of pid_ is not defined after a failed spawn; 0 keeps the destructor from
            // killing some other process.
            pid_ = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its own write end. Otherwise a child that dies early would not
        // cause an end of file, and the loop below would wait out its full time.
        close(out[1]);
        pollfd fd{out[0], POLLIN, 0};
        // A line may arrive in pieces, so reading goes on until a newline, an end of file or an
        // error. The limit of 5000 ms applies to each wait, not to the whole loop.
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
            // Covers a test that ended early or a child that did not stop in time. waitpid() then
            // collects it, so no zombie is left and the folder is no longer in use when it is
            // removed.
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
        // Needs a running child, since kill() with pid 0 would signal the test's own process
        // group. The tests make sure of that by checking Port() first.
        kill(pid_, SIGTERM);
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                // The child has been collected and the system may give its number to another
                // process, so the destructor must not signal it.
                pid_ = 0;
                // This is the raw wait status; callers take it apart with WIFEXITED and
                // WEXITSTATUS, which also tells an orderly exit from death by the signal.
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

// Gives 0 when no answer came. `wait` bounds the connection and the reading separately, so it is
// not a limit on the sum of both.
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
    // From here until the join, checks must be EXPECT and not ASSERT: leaving the test with the
    // thread still joinable would end the whole program.
    std::thread drip([&] {
        const std::string headers = "POST /update HTTP/1.1\r\nHost: x\r\nX-Padding: ";
        for (size_t i = 0; dripping; ++i) {
            for (int fd : slow) {
                // Each round sends one byte to each client. After the given text it goes on with
                // 'a' inside the last header, so the blank line that ends the headers never comes.
                SendAll(fd, std::string(1, i < headers.size() ? headers[i] : 'a'));
            }
            std::this_thread::sleep_for(milliseconds(100));
        }
    });
    std::this_thread::sleep_for(milliseconds(300));
    // A normal client is served within a second.
    EXPECT_EQ(CountryStatus(server.Port(), milliseconds(1000)), 200);

    // The clients are still sending at this point, so the server has to stop with 200 unfinished
    // requests open.
    const int status = server.Terminate(milliseconds(5000));
    // The thread must be stopped and joined before the sockets are closed, or it would write to
    // closed descriptors.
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
    // Checked while the server runs, because SQLite normally removes the -wal file when the last
    // connection closes.
    for (const char* name : {"scores.db", "scores.db.key", "scores.db-wal"}) {
        const fs::path file = fs::path(server.Dir()) / name;
        ASSERT_TRUE(fs::exists(file)) << name;
        const auto others = fs::perms::group_all | fs::perms::others_all;
        // The mask drops the owner's bits, so any bit that remains is a right for the group or for
        // others.
        EXPECT_EQ(fs::status(file).permissions() & others, fs::perms::none) << name;
    }
}

// The way to run past one process: three servers, one Redis, one key, any server for any
// request of any player.
TEST(ExecutableTest, ThreeProcessesOverOneRedisServeEveryPlayerAlike) {
    TestRedis redis;
    ASSERT_TRUE(redis.Running()) << redis.Problem();
    std::string keyDir = (std::filesystem::temp_directory_path() / "tt_server_key_XXXXXX").string();
    ASSERT_NE(mkdtemp(keyDir.data()), nullptr);
    // The servers share the store and the key file but each has its own folder, so what one knows
    // of another's players must come through these two.
    const std::vector<std::string> shared = {"--store", redis.Url(), "--key-file",
                                             keyDir + "/server.key"};
    std::vector<std::unique_ptr<Executable>> servers;
    for (int i = 0; i < 3; ++i) {
        servers.push_back(std::make_unique<Executable>(shared));
        ASSERT_GT(servers.back()->Port(), 0) << servers.back()->FirstLine();
    }
    // The index wraps around, so callers can pass i + 1 or i + 2 without caring how many servers
    // there are.
    auto client = [&](size_t i) {
        httplib::Client cli("127.0.0.1", servers[i % 3]->Port());
        cli.set_connection_timeout(2);
        cli.set_read_timeout(5);
        return cli;
    };
    auto post = [&](size_t i, const char* path, const std::string& body, const std::string& token) {
        // Signs in the same way as the game: the digest of the body followed by the hex digest of
        // the token.
        httplib::Headers headers{{"X-Sign", Md5Hex(body + Md5Hex(token))}};
        if (!token.empty()) {
            headers.emplace("Authorization", "Bearer " + token);
        }
        auto reply = client(i).Post(path, headers, body, "application/json");
        return reply ? nlohmann::json::parse(reply->body, nullptr, false) : nlohmann::json();
    };
    // Player i logs in on server i, posts on the next and reads its rank on the one after.
    std::vector<std::string> tokens;
    for (size_t i = 0; i < 6; ++i) {
        const auto login = post(
            i, "/login",
            "{\"appName\":\"tiletrio\",\"deviceId\":\"device-" + std::to_string(i) + "\"}", "");
        tokens.push_back(login.value("accessToken", ""));
        ASSERT_FALSE(tokens.back().empty()) << login.dump();
        // Player 4, for example, logs in on server 1, posts on server 2 and later reads from
        // server 0.
        const auto posted =
            post(i + 1, "/update", "{\"score\":" + std::to_string(10 + i) + "}", tokens.back());
        EXPECT_EQ(posted.value("success", false), true) << posted.dump();
    }
    // A separate loop, because the ranks are final only after the six players have posted.
    for (size_t i = 0; i < 6; ++i) {
        auto reply = client(i + 2).Get("/top?type=all&appName=tiletrio&mode=normal&limit=10",
                                       {{"Authorization", "Bearer " + tokens[i]}});
        ASSERT_TRUE(reply);
        const auto list = nlohmann::json::parse(reply->body, nullptr, false);
        // Scores run from 10 to 15, so the last player leads: player 5 has rank 1 and player 0 has
        // rank 6.
        EXPECT_EQ(list["currentUser"].value("rank", 0), static_cast<int>(6 - i)) << reply->body;
        EXPECT_EQ(list["top"].size(), 6u);
    }
    for (auto& server : servers) {
        const int status = server->Terminate(milliseconds(5000));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::error_code ignored;
    std::filesystem::remove_all(keyDir, ignored);
}

}  // namespace
}  // namespace server::testing_support
