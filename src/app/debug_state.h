#pragma once
// A plain description of what the screen shows, for automation: free tiles with their
// window positions and icons, the tray, the open popups and where their buttons are.
// `tiletrio play --debug-state FILE` keeps it current, so window tests can click real
// pixels without knowing the game's insides.
#include <functional>
#include <string>

#include "engine/installer.h"
#include "engine/math.h"
#include "engine/world.h"

namespace app {

using ToWindow = std::function<engine::Vec2(engine::Vec2 screen)>;

// One JSON object on one line.
std::string DescribeGameState(const engine::Installation& installation, const ToWindow& toWindow);

}  // namespace app
