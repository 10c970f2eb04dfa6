#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/core/module.h"
#include "server/leaderboard/leaderboard_config.h"
#include "server/leaderboard/score_api.h"
#include "server/leaderboard/score_store.h"
#include "server/leaderboard/sqlite_score_store.h"

namespace server::leaderboard {

// The game's score server: device login, record updates, top lists and the country lookup.
// Mounted at the root, where the game's configured addresses already point.
class LeaderboardModule : public Module {
  public:
    explicit LeaderboardModule(LeaderboardConfig config = {}) : config_(std::move(config)) {}

    std::string Name() const override { return "leaderboard"; }
    std::string Prefix() const override { return ""; }
    void AddFlags(Flags& flags) override;
    // The tables in the database file; with a Redis store they stay empty.
    std::vector<Migration> Migrations() const override { return SqliteScoreStore::Migrations(); }
    bool Start(ModuleContext& context, std::string& error) override;

    LeaderboardConfig& Config() { return config_; }

  private:
    LeaderboardConfig config_;
    std::unique_ptr<ScoreStore> store_;
    std::unique_ptr<ScoreApi> api_;
};

}  // namespace server::leaderboard
