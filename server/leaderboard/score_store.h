#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/core/database.h"
#include "server/core/module.h"
#include "server/core/secret.h"
#include "server/leaderboard/records.h"
#include "server/leaderboard/score_bound.h"

namespace server::leaderboard {

// The leaderboard's tables. Every public call is one transaction under the database lock,
// so concurrent requests never interleave half-done writes and no update is lost.
//
// A player's score only ever rises: a post below the stored score keeps the stored one.
// Requests of one device may arrive out of order, and the game always posts its best, so
// keeping the maximum is what it means. Every post also enters the player, with that score,
// in the tables of the current UTC day and ISO week; ties rank by who reached the score
// first, then by player id.
class ScoreStore {
  public:
    ScoreStore(Database& db, std::chrono::milliseconds tokenLifetime)
        : db_(db), tokenLifetime_(tokenLifetime.count()) {}

    // The steps that build the tables and bring older ones to today's shape.
    static std::vector<Migration> Migrations();
    // The stored form of a device identifier.
    static std::string DeviceHash(const ServerSecret& secret, const std::string& deviceId);

    enum class Outcome { Done, Refused, Failed };

    // Finds the player of (app, device) or, when `mayCreate` agrees, creates one; adds a
    // token hash to it. The newest few tokens of a player stay valid, so replies of
    // overlapping logins all work. Refused: a new player was not allowed.
    Outcome Login(const std::string& app, const std::string& deviceHash,
                  const std::string& tokenHash, int64_t nowMillis,
                  const std::function<bool()>& mayCreate, PlayerRecord& player);

    // The player of an unexpired token; `expired` tells a known but too old token apart.
    std::optional<PlayerRecord> PlayerByTokenHash(const std::string& tokenHash, int64_t nowMillis,
                                                  bool& expired);

    // Applies all members of `update` or none. Refused: the score rises more than `bound`
    // allows since the stored score was reached; `player` then holds the stored record.
    Outcome Update(int64_t playerId, const RecordUpdate& update, int64_t nowMillis,
                   const ScoreBound& bound, PlayerRecord& player);

    // `limit` rows of the table, from the top or around the player.
    std::optional<TopList> Top(const PlayerRecord& player, Period period, TopMode mode,
                               int64_t limit, int64_t nowMillis);

    static constexpr int64_t kTokensKeptPerPlayer = 8;

  private:
    std::optional<PlayerRecord> PlayerById(int64_t id);
    bool EnterScore(int64_t playerId, const std::string& app, const std::string& period,
                    int64_t score, int64_t reachedAt);
    void DropPastPeriods(int64_t nowMillis);
    void DropExpiredTokens(int64_t nowMillis);

    Database& db_;
    int64_t tokenLifetime_;
    std::string currentDay_;
    std::string tokensSweptOn_;
};

}  // namespace server::leaderboard
