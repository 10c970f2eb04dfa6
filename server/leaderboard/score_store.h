#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/core/secret.h"
#include "server/leaderboard/records.h"
#include "server/leaderboard/score_bound.h"

namespace server::leaderboard {

// Where the leaderboard keeps everything it knows: players, token hashes, the tables of today,
// this week and all time, and the per-address allowances of logins and new accounts. The
// module itself keeps nothing, so any number of server processes over one shared store
// answer alike. Each call is atomic, token check included: concurrent requests never see or
// leave half a change, and a request costs the store one round trip.
//
// A player's score only ever rises: a post below the stored score keeps the stored one.
// Requests of one device may arrive out of order, and the game always posts its best, so
// keeping the maximum is what it means. Every post also enters the player, with that score,
// in the tables of the current UTC day and ISO week. Tables rank by score, then by who
// reached it first, then by the older player id.
class ScoreStore {
  public:
    enum class Outcome {
        Done,
        Failed,         // the store did not answer
        Refused,        // what the call refuses, as it says
        TooManyLogins,  // the address used its logins of the minute
        UnknownToken,
        ExpiredToken,  // older than the token lifetime
    };

    struct LoginAttempt {
        std::string app;
        std::string deviceHash;  // DeviceHash() of the device identifier
        std::string tokenHash;   // SHA-256 of the token the reply hands out
        std::string clientAddress;
        int64_t nowMillis = 0;
    };

    virtual ~ScoreStore() = default;

    // The stored form of a device identifier.
    static std::string DeviceHash(const ServerSecret& secret, const std::string& deviceId) {
        return secret.KeyedHash("device", deviceId);
    }

    // Counts a login from `address`: TooManyLogins, with the wait, past the logins per minute.
    // Login counts one itself; this is for attempts that go no further.
    virtual Outcome TakeLogin(const std::string& address, int64_t nowMillis,
                              int64_t& retryAfterMillis) = 0;

    // Counts the login, finds the player of (app, device) or creates one while the address
    // has new accounts left this minute (Refused otherwise), and adds the token hash to the
    // player. The newest few tokens of a player stay valid, so replies of overlapping logins
    // all work. `retryAfterMillis` is set with TooManyLogins and Refused.
    virtual Outcome Login(const LoginAttempt& attempt, PlayerRecord& player,
                          int64_t& retryAfterMillis) = 0;

    // The player of a token hash: Done, UnknownToken, ExpiredToken or Failed.
    virtual Outcome PlayerByTokenHash(const std::string& tokenHash, int64_t nowMillis,
                                      PlayerRecord& player) = 0;

    // Applies all members of `update` to the record of the token's player, or none. Refused:
    // the score rises more than `bound` allows since the stored score was reached. `stored`
    // holds the record as it was (id, app, score and when it was reached at least).
    virtual Outcome Update(const std::string& tokenHash, const RecordUpdate& update,
                           int64_t nowMillis, const ScoreBound& bound, PlayerRecord& stored) = 0;

    // `limit` rows of a table of `app`, from the top or around the token's player, with the
    // player's own row. Refused: the player belongs to another app.
    virtual Outcome Top(const std::string& tokenHash, const std::string& app, Period period,
                        TopMode mode, int64_t limit, int64_t nowMillis, TopList& list) = 0;

    // Makes synthetic players 0 … count − 1 of `app` (see synthetic_players.h), or finds the
    // ones a previous start made, and enters each in the tables its turn gives it as of
    // `nowMillis`. False with `error` set when the store failed.
    virtual bool Seed(const ServerSecret& secret, const std::string& app, int64_t count,
                      int64_t nowMillis, std::string& error) = 0;

    static constexpr int64_t kTokensKeptPerPlayer = 8;
};

}  // namespace server::leaderboard
