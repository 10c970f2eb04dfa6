#pragma once
// The game scene, wired the way an editor would have wired it: data manager, level flow,
// board template, the interface bands with their buttons and markers, the popups, and
// the leaderboard services.
#include "app/game_assets.h"
#include "app/game_config.h"
#include "engine/world.h"

namespace app {

void BuildGameScene(engine::World& world, const GameConfig& config, GameAssets& assets);

}  // namespace app
