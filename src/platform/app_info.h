#pragma once

#include <string_view>

namespace platform {

// The application's name as shown to the player and servers: "Tile Trio".
std::string_view ProductName();
// Version of this build, e.g. "0.1.0".
std::string_view AppVersion();
// Package identifier, as store links use it.
std::string_view AppIdentifier();

}  // namespace platform
