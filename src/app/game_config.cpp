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
    config = std::move(j);
    return true;
}

void WindowConfig::Read(const nlohmann::json& section) {
    core::json_read::Read(section, "width", width);
    core::json_read::Read(section, "height", height);
    core::json_read::Read(section, "renderer", renderer);
}

bool ApplySettings(const std::string& text, nlohmann::json& config, std::string& error) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(start, end - start);
        start = end + 1;
        const std::size_t eq = item.find('=');
        const std::size_t dot = item.find('.');
        if (eq == std::string::npos || dot == std::string::npos || dot > eq || dot == 0 ||
            dot + 1 == eq) {
            error = "want section.key=value, not '" + item + "'";
            return false;
        }
        const std::string section = item.substr(0, dot), key = item.substr(dot + 1, eq - dot - 1);
        const std::string value = item.substr(eq + 1);
        nlohmann::json parsed = nlohmann::json::parse(value, nullptr, false);
        if (!config[section].is_object())
            config[section] = nlohmann::json::object();
        config[section][key] = parsed.is_discarded() ? nlohmann::json(value) : parsed;
    }
    return true;
}

}  // namespace app
