/*
 * Runs a private redis-server as a child process and keeps a client connection to it. Construction
 * makes a temporary folder and tries ports until a launch succeeds; a launch forks, executes the
 * server and polls until the client connects. The process id is stored only after that connection,
 * and stopping the server goes by it. Failures are left as text in problem_. Folder and port
 * outlive a kill, so a restart works over the same files.
 */
#include "test_redis.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace server::testing_support {
namespace {

int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    // The port is still zero here, which asks the kernel for a free one; getsockname reads back
    // its choice. If either call fails, the result stays 0.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

std::string Tail(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    // A log of 1000 bytes gives bytes 400 to 999; a log that cannot be opened gives an empty text.
    return all.size() > 600 ? all.substr(all.size() - 600) : all;
}

}  // namespace

std::string StoreUnderTest() {
    const char* store = std::getenv("TT_SERVER_STORE");
    return store != nullptr && std::string(store) == "redis" ? "redis" : "sqlite";
}

TestRedis::TestRedis(Durability durability) : durability_(durability) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tt_redis_XXXXXX").string();
    // mkdtemp writes the final name into the buffer. dir_ is set only on success, so the
    // destructor never removes a folder that was not made.
    if (mkdtemp(pattern.data()) == nullptr) {
        problem_ = "no temporary folder";
        return;
    }
    dir_ = pattern;
    // A port found free may be taken before Redis binds it; another one then.
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = FreeLoopbackPort();
        // Another port cannot help when the program is missing. This looks for words in the
        // message Launch() writes, so the two must change together.
        if (Launch() || problem_.find("not installed") != std::string::npos) {
            break;
        }
    }
}

TestRedis::~TestRedis() {
    client_.reset();
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Waiting reaps the child and makes sure it has stopped writing before its folder is
        // removed.
        waitpid(pid_, nullptr, 0);
    }
    if (!dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
}

bool TestRedis::Launch() {
    const std::string port = std::to_string(port_);
    const std::string log = dir_ + "/redis.log";
    const bool durable = durability_ == Durability::EveryWrite;
    std::vector<std::string> args = {"redis-server",
                                     "--port",
                                     port,
                                     "--bind",
                                     "127.0.0.1",
                                     "--dir",
                                     dir_,
                                     "--logfile",
                                     log,
                                     "--daemonize",
                                     "no",
                                     "--save",
                                     "",
                                     "--appendonly",
                                     durable ? "yes" : "no",
                                     "--appendfsync",
                                     "always"};
    // The pointers lead into the strings of args, which must stay unchanged until execvp has used
    // them.
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // Gone with the test process, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died between fork and prctl, no death signal would come; a changed parent
        // id reveals that.
        if (getppid() != parent) {
            _exit(1);
        }
        execvp("redis-server", argv.data());
        // Reached only when execvp fails; the parent reads 127 as a missing program. _exit skips
        // the exit handlers copied from the test process.
        _exit(127);
    }
    if (child < 0) {
        problem_ = "cannot start a process";
        return false;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            problem_ = WIFEXITED(status) && WEXITSTATUS(status) == 127
                           ? "redis-server is not installed: run scripts/setup"
                           : "redis-server stopped at once: " + Tail(log);
            return false;
        }
        std::string error;
        client_ = Redis::Connect({"127.0.0.1", port_, 0}, std::chrono::milliseconds(500), error);
        if (client_) {
            // Set only here: on the failing paths the child is already reaped, and pid_ stays 0.
            pid_ = child;
            problem_.clear();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    problem_ = "redis-server did not answer within 10 s: " + Tail(log);
    return false;
}

RedisValue TestRedis::Command(const std::vector<std::string>& args) {
    if (!client_) {
        RedisValue none;
        none.text = "not running";
        return none;
    }
    return client_->Command(args);
}

void TestRedis::Kill() {
    client_.reset();
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        // Makes a second Kill() or the destructor skip the process, whose id may by then belong to
        // another.
        pid_ = 0;
    }
}

bool TestRedis::Restart() {
    // With Durability::None there is no snapshot or append-only file, so the records are gone
    // after this; with EveryWrite Redis reads them back from its file.
    Kill();
    return Launch();
}

TestRedis& TestRedis::Shared() {
    static TestRedis shared;
    return shared;
}

}  // namespace server::testing_support
