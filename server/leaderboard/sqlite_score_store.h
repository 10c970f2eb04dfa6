#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/core/database.h"
#include "server/core/module.h"
#include "server/core/rate_limiter.h"
#include "server/leaderboard/leaderboard_config.h"
#include "server/leaderboard/score_store.h"

namespace server::leaderboard {

// The records in the server's SQLite file, the default: one process, nothing to run beside
// it. Every call is one transaction under the database lock. The allowances per address live
// in this process's memory, which is all there is with one process on the file.
class SqliteScoreStore : public ScoreStore {
  public:
    SqliteScoreStore(Database& db, const LeaderboardConfig& config)
        : db_(db),
          tokenLifetime_(config.tokenLifetime.count()),
          logins_(config.loginsPerMinute),
          accounts_(config.accountsPerMinute) {}

    // The steps that build the tables and bring older ones to today's shape.
    static std::vector<Migration> Migrations();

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

  private:
    // PlayerByTokenHash under a lock the caller holds.
    Outcome FindToken(const std::string& tokenHash, int64_t nowMillis, PlayerRecord& player);
    std::optional<PlayerRecord> PlayerById(int64_t id);
    bool EnterScore(int64_t playerId, const std::string& app, const std::string& period,
                    int64_t score, int64_t reachedAt);
    void DropPastPeriods(int64_t nowMillis);
    void DropExpiredTokens(int64_t nowMillis);

    Database& db_;
    int64_t tokenLifetime_;
    RateLimiter logins_;
    RateLimiter accounts_;
    std::string currentDay_;
    std::string tokensSweptOn_;
};

}  // namespace server::leaderboard
