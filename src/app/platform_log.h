#pragma once
// The device layer logs through the game's one log, so every line lands in the same sinks.
namespace app {

void RoutePlatformLogToGameLog();

}  // namespace app
