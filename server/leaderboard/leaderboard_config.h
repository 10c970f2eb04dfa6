#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace server::leaderboard {

struct LeaderboardConfig {
    // Where the records live: "sqlite" (the server's database file) or a shared Redis,
    // "redis://HOST:PORT[/DB]", for several server processes.
    std::string store = "sqlite";
    // App names this server keeps tables for: the game and its daily challenge.
    std::vector<std::string> apps{"tiletrio", "tiletrio-daily"};
    // Answer of the country lookup; the game shows the name, so it is a name, not a code.
    std::string countryName = "United States";
    std::string countryCode = "US";

    // Per client address and minute; 0 lifts the limit. A device logs in once per start of
    // the game, so even a crowded address stays well below these.
    int64_t loginsPerMinute = 60;
    int64_t accountsPerMinute = 20;

    std::chrono::milliseconds tokenLifetime = std::chrono::hours(24 * 30);
    int64_t topRows = 1000;   // most rows one top list returns
    int64_t nameLength = 32;  // code points

    // The score bound: the largest level bonus of the game's level table (or this value when
    // above 0) per shortest level time.
    std::string levelTable = TT_LEVEL_TABLE;
    int64_t levelBonus = 0;
    std::chrono::milliseconds shortestLevel{20'000};

    // Synthetic players made at start in every app's tables (see synthetic_players.h), so
    // the game's screens can be tried against a full table; 0 makes none.
    int64_t seedPlayers = 0;
};

}  // namespace server::leaderboard
