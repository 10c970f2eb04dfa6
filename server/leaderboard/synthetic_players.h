#pragma once
// Players no device stands behind, so that a fresh server shows a full table to try the
// game's screens against: names in many scripts, countries, avatars, and scores reached
// today, earlier this week and before.
#include <cstdint>
#include <string>

#include "server/core/database.h"
#include "server/core/secret.h"

namespace server::leaderboard {

// Avatar ids handed out: as many pictures as the game's avatar atlas holds.
inline constexpr int64_t kSyntheticAvatars = 22;

// Makes players 0 … count − 1 of `app` (found again on later starts, never made twice) and
// enters each in the tables its turn gives it as of `nowMillis`: every third one reached its
// score today, the next earlier this week (today when the week began today), the rest
// before this week; all of them stand in the all-time table. Their device hashes are keyed
// apart from those of devices, so no login ever finds one. False with `error` set on a storage
// failure; nothing is changed then.
bool SeedSyntheticPlayers(Database& db, const ServerSecret& secret, const std::string& app,
                          int64_t count, int64_t nowMillis, std::string& error);

// The stored device hash of synthetic player `index`: keyed for another purpose than
// devices, so no device id a game sends hashes to it.
inline std::string SyntheticDeviceHash(const ServerSecret& secret, int64_t index) {
    return secret.KeyedHash("synthetic", std::to_string(index));
}

// What player `index` is made with (and the stores make it with).
struct SyntheticPlayer {
    std::string name;
    std::string publicData;
    int64_t score = 0;
    int64_t reachedAt = 0;
};
SyntheticPlayer SyntheticPlayerAt(int64_t index, int64_t nowMillis);

}  // namespace server::leaderboard
