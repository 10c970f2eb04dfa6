#pragma once

#include <string_view>

namespace platform {

// The application's name as shown to the player and servers: "Tile Trio".
std::string_view ProductName();
// Version of this build, e.g. "0.1.0".
std::string_view AppVersion();
// Package identifier, as store links use it.
std::string_view AppIdentifier();

// A development build reports analytics events to the log only; a release build also sends
// them. The build type decides (CMake's Debug builds are development builds) until the run
// says otherwise, so one test run can show both.
bool IsDevelopmentBuild();
void SetDevelopmentBuild(bool development);

}  // namespace platform
