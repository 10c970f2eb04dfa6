#pragma once
// The startup scene: the run-time settings, a title and a loading bar that fills before
// the game scene activates, after which the startup scene unloads itself.
#include "engine/installer.h"

namespace app {

void BuildStartupScene(engine::Installation& installation, int gameSceneIndex);

}  // namespace app
