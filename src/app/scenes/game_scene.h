#pragma once
// The game scene: the in-play interface, the settings, and everything the installers wire
// into it (the data manager, the leaderboard services, the popups, the level flow).
#include "engine/installer.h"

namespace app {

void BuildGameScene(engine::Installation& installation);

}  // namespace app
