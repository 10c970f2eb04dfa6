#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "server/core/module.h"
#include "server/core/redis.h"
#include "server/leaderboard/leaderboard_config.h"
#include "server/leaderboard/score_store.h"

namespace server::leaderboard {

// The records in a Redis server that any number of server processes share (see
// server/README.md for the keys). Every call is one Lua script, token check included, which
// Redis runs whole before any other command: a call is atomic across all the processes and
// costs one round trip. Each may run twice without harm (a login adds one more token, an
// update finds its work done), as the client may send one again after a broken connection. A
// player's name and public data sit in a hash per app beside the player's own hash, so a page of a
// table is read with one lookup per hash.
//
// A table is a sorted set whose score is the negated player score, so the best comes first,
// and whose member is the time the score was reached and the player id, both zero-padded:
// equal scores order by that text, which is by time and then by id, exactly as the SQLite
// store orders them. Today's and this week's sets expire soon after their period ends.
class RedisScoreStore : public ScoreStore {
  public:
    // Connects and ties the records to the server's key: the first server over a Redis
    // records a check value of it, and a server with another key is refused.
    static std::unique_ptr<RedisScoreStore> Open(const RedisAddress& address,
                                                 const LeaderboardConfig& config,
                                                 const ModuleContext& context, std::string& error);

    Outcome TakeLogin(const std::string& address, int64_t nowMillis,
                      int64_t& retryAfterMillis) override;
    Outcome Login(const LoginAttempt& attempt, PlayerRecord& player,
                  int64_t& retryAfterMillis) override;
    Outcome PlayerByTokenHash(const std::string& tokenHash, int64_t nowMillis,
                              PlayerRecord& player) override;
    Outcome Update(const std::string& tokenHash, const RecordUpdate& update, int64_t nowMillis,
                   const ScoreBound& bound, PlayerRecord& stored) override;
    Outcome Top(const std::string& tokenHash, const std::string& app, Period period, TopMode mode,
                int64_t limit, int64_t nowMillis, TopList& list) override;
    bool Seed(const ServerSecret& secret, const std::string& app, int64_t count, int64_t nowMillis,
              std::string& error) override;

    // A known but expired token is told apart from a strange one for this long after it
    // expired; then its key is gone.
    static constexpr int64_t kExpiredTokenKeptMillis = 24 * 3600 * 1000;
    // A finished day's or week's set is dropped this long after its end.
    static constexpr int64_t kPastPeriodKeptMillis = 3600 * 1000;

  private:
    RedisScoreStore(std::unique_ptr<Redis> redis, const LeaderboardConfig& config,
                    const ModuleContext& context)
        : redis_(std::move(redis)), config_(config), context_(context) {}

    // An answer of a script, or empty after logging why there was none.
    std::optional<RedisValue> Answer(RedisValue value, const char* what);
    // The outcome an answer names ("done", "unknown", ...).
    static Outcome OutcomeOf(const RedisValue& answer);

    std::unique_ptr<Redis> redis_;
    const LeaderboardConfig& config_;
    const ModuleContext& context_;
    std::atomic<int64_t> lastComplaintAt_{0};
};

}  // namespace server::leaderboard
