#pragma once
// A redis-server of the test's own, on a free loopback port with its files in a temporary
// folder; it goes when the object goes, and with the test process if that dies first.
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "server/core/redis.h"

namespace server::testing_support {

class TestRedis {
  public:
    enum class Durability {
        None,        // nothing written: the tests that only need the records while it runs
        EveryWrite,  // append-only file, each write on disk before Redis answers
    };

    explicit TestRedis(Durability durability = Durability::None);
    ~TestRedis();
    TestRedis(const TestRedis&) = delete;
    TestRedis& operator=(const TestRedis&) = delete;

    // Whether it answers; Problem() tells why not.
    bool Running() const { return pid_ > 0; }
    const std::string& Problem() const { return problem_; }
    int Port() const { return port_; }
    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

    // A command on a connection of the test's own.
    RedisValue Command(const std::vector<std::string>& args);
    // Kills it without a chance to save anything, as a crash would.
    void Kill();
    // Starts it again on the same port and files; false when it does not answer.
    bool Restart();

    // The one every test of this process shares; empty records at each test's start.
    static TestRedis& Shared();

  private:
    bool Launch();

    Durability durability_;
    std::string dir_;
    int port_ = 0;
    pid_t pid_ = 0;
    std::string problem_;
    std::unique_ptr<Redis> client_;
};

// "redis" when this run of the tests is over a Redis store (TT_SERVER_STORE=redis), else
// "sqlite".
std::string StoreUnderTest();

}  // namespace server::testing_support
