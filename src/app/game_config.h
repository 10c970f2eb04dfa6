#pragma once
// The game's configuration file, assets/config/game.json: one section per subsystem, each
// read by that subsystem's installer. The app itself reads only the window's size.
#include <nlohmann/json.hpp>

#include <string>

namespace app {

// The whole file as a JSON object; false with `error` when it cannot be read or is not one.
bool LoadGameConfig(const std::string& path, nlohmann::json& config, std::string& error);

struct WindowConfig {
    int width = 540;
    int height = 960;

    void Read(const nlohmann::json& section);
};

}  // namespace app
