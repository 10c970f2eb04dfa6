#pragma once

#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "score_server/Records.h"
#include "score_server/Statement.h"

namespace score_server {

// The server's SQLite database. Every public call is one transaction under one mutex, so
// the HTTP worker threads never interleave half-done writes and no update is lost.
//
// A player's score only ever rises: a post below the stored score keeps the stored one.
// Requests of one device may arrive out of order, and the game always posts its best, so
// keeping the maximum is what it means. Every post also enters the player, with that score,
// in the tables of the current UTC day and ISO week; ties rank by who reached the score
// first, then by player id.
class ScoreStore {
  public:
    // Empty pointer and `error` set when the file cannot be opened or set up.
    static std::unique_ptr<ScoreStore> open(const std::string& path, std::string& error);
    ~ScoreStore();
    ScoreStore(const ScoreStore&) = delete;
    ScoreStore& operator=(const ScoreStore&) = delete;

    // Finds or creates the player of (app, device) and adds a token hash to it. The newest
    // few tokens of a player stay valid, so replies of overlapping logins all work.
    std::optional<PlayerRecord> login(const std::string& app, const std::string& deviceId,
                                      const std::string& tokenHash, int64_t nowMillis);

    std::optional<PlayerRecord> playerByTokenHash(const std::string& tokenHash);

    // Applies all members of `update` or none.
    bool update(int64_t playerId, const RecordUpdate& update, int64_t nowMillis);

    // `limit` rows of the table, from the top or around the player.
    std::optional<TopList> top(const PlayerRecord& player, Period period, TopMode mode,
                               int64_t limit, int64_t nowMillis);

    static constexpr int64_t kTokensKeptPerPlayer = 8;

  private:
    explicit ScoreStore(sqlite3* db) : db_(db) {}
    Statement statement(const char* sql);
    bool exec(const char* sql);
    std::optional<PlayerRecord> playerById(int64_t id);
    bool enterScore(int64_t playerId, const std::string& app, const std::string& period,
                    int64_t score, int64_t reachedAt);
    void dropPastPeriods(int64_t nowMillis);

    sqlite3* db_;
    std::mutex mutex_;
    std::unordered_map<const char*, sqlite3_stmt*> statements_;
    std::string currentDay_;
};

}  // namespace score_server
