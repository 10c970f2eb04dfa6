#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "score_server/ScoreServer.h"

namespace score_server::testing_support {

struct Reply {
    int status = 0;  // 0: no answer at all
    std::string body;
    nlohmann::json json;  // discarded when the body is not JSON
};

struct Player {
    std::string token;
    std::string id;
};

// Monday 2024-05-13 10:00 UTC; tests move the server's clock from here.
inline constexpr int64_t kMonday10h = 1715594400000;
inline constexpr int64_t kHour = 3600 * 1000;
inline constexpr int64_t kDay = 24 * kHour;

// A server on a free loopback port with a fresh database in a temporary folder and a clock
// the test sets. Apps "tiletrio", "other" and "tile trio/2" are known.
class ServerFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    void startServer();
    void stopServer() { server_.reset(); }
    void setTime(int64_t millis) { now_ = millis; }
    void advance(int64_t millis) { now_ += millis; }

    httplib::Client client() const;
    // The signature the game computes, for ASCII bodies.
    static std::string sign(const std::string& body, const std::string& token);

    // POST with the game's headers; `signature` replaces the correct "X-Sign", and an empty
    // optional leaves the header out.
    Reply post(const std::string& path, const std::string& body, const std::string& token,
               std::optional<std::string> signature);
    Reply post(const std::string& path, const std::string& body, const std::string& token) {
        return post(path, body, token, sign(body, token));
    }
    Reply login(const std::string& device, const std::string& app = "tiletrio");
    Reply update(const Player& player, const std::string& body) {
        return post("/update", body, player.token);
    }
    Reply get(const std::string& pathAndQuery, const std::string& token);
    Reply top(const Player& player, const std::string& type, const std::string& mode, int limit,
              const std::string& app = "tiletrio");

    // Logs in and asserts success.
    Player loginPlayer(const std::string& device, const std::string& app = "tiletrio");
    void setScore(const Player& player, int64_t score);
    void setName(const Player& player, const std::string& name);

    std::string dir_;
    ServerConfig config_;
    std::unique_ptr<ScoreServer> server_;
    std::atomic<int64_t> now_{kMonday10h};
};

}  // namespace score_server::testing_support
