#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "server/core/server.h"
#include "server/leaderboard/leaderboard_config.h"

namespace server::testing_support {

struct Reply {
    int status = 0;  // 0: no answer at all
    std::string body;
    nlohmann::json json;  // discarded when the body is not JSON
    std::string retryAfter;
};

struct Player {
    std::string token;
    std::string id;
};

// Monday 2024-05-13 10:00 UTC; tests move the server's clock from here.
inline constexpr int64_t kMonday10h = 1715594400000;
inline constexpr int64_t kHour = 3600 * 1000;
inline constexpr int64_t kDay = 24 * kHour;

// A server with the leaderboard on a free loopback port, a fresh database in a temporary
// folder and a clock the test sets. With TT_SERVER_STORE=redis its records are in a Redis of
// the test's own, emptied for each test. Apps "tiletrio", "other" and "tile trio/2" are known.
// The limits on logins and on score rises are lifted: every test comes from one address and
// posts round numbers at once; the tests of those limits set their own.
class ServerFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a server with config_ and board_ as they are now.
    void StartServer();
    void StopServer() { server_.reset(); }
    // Another server like the first, over the same store and key, with a database file of
    // its own named `name`.
    std::unique_ptr<Server> AnotherServer(const std::string& name);
    // Stops the server and forgets every record: the database folder emptied and, in a run
    // over Redis, the shared test Redis too.
    void ForgetEverything();
    // Requests go to `server` from now on; null: the fixture's own.
    void SendTo(const Server* server) { target_ = server; }
    void SetTime(int64_t millis) { now_ = millis; }
    void Advance(int64_t millis) { now_ += millis; }

    httplib::Client NewClient() const;
    // The signature the game computes, for ASCII bodies.
    static std::string Sign(const std::string& body, const std::string& token);

    // POST with the game's headers; `signature` replaces the correct "X-Sign", and an empty
    // optional leaves the header out.
    Reply Post(const std::string& path, const std::string& body, const std::string& token,
               std::optional<std::string> signature);
    Reply Post(const std::string& path, const std::string& body, const std::string& token) {
        return Post(path, body, token, Sign(body, token));
    }
    Reply Login(const std::string& device, const std::string& app = "tiletrio");
    Reply Update(const Player& player, const std::string& body) {
        return Post("/update", body, player.token);
    }
    Reply Get(const std::string& pathAndQuery, const std::string& token);
    Reply Top(const Player& player, const std::string& type, const std::string& mode, int limit,
              const std::string& app = "tiletrio");

    // Logs in and asserts success.
    Player LoginPlayer(const std::string& device, const std::string& app = "tiletrio");
    void SetScore(const Player& player, int64_t score);
    void SetName(const Player& player, const std::string& name);

    // Lines the server logged since the start.
    std::vector<std::string> LogLines() const;

    std::string dir_;
    ServerConfig config_;
    leaderboard::LeaderboardConfig board_;
    std::unique_ptr<Server> server_;
    const Server* target_ = nullptr;
    std::atomic<int64_t> now_{kMonday10h};
    mutable std::mutex logMutex_;
    std::vector<std::string> log_;
};

}  // namespace server::testing_support
