#pragma once
// The composition root: the game is its subsystems' installers, in this order.
#include "engine/installer.h"

namespace app {

void InstallGame(engine::Installation& installation);

}  // namespace app
