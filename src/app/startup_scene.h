#pragma once
// The startup scene: the run-time settings, a title and a loading bar that fills before
// the game scene activates, after which the startup scene unloads itself.
#include "app/game_config.h"
#include "app/ui/ui_kit.h"
#include "engine/world.h"

namespace app {

void BuildStartupScene(engine::World& world, const GameConfig& config, int gameSceneIndex);

}  // namespace app
