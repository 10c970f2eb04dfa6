/*
 * Reads the configuration file into JSON in one go, reporting a failure through a return value and
 * a message, and lets the window settings pick their numbers from a section.
 */
#include "app/game_config.h"

#include <fstream>
#include <sstream>

#include "core/json_read.h"

namespace app {

bool LoadGameConfig(const std::string& path, nlohmann::json& config, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j = core::json_read::Parse(text.str());
    if (j.is_discarded() || !j.is_object()) {
        error = path + " is not a JSON object";
        return false;
    }
    // Reached only after both checks, so a failed load leaves the caller's config untouched.
    config = std::move(j);
    return true;
}

void WindowConfig::Read(const nlohmann::json& section) {
    core::json_read::Read(section, "width", width);
    core::json_read::Read(section, "height", height);
}

}  // namespace app
