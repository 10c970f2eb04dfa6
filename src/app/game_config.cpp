#include "app/game_config.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace app {

namespace {

using nlohmann::json;

template <class T>
void Read(const json& j, const char* key, T& out) {
    if (!j.is_object() || !j.contains(key))
        return;
    const json& v = j[key];
    if constexpr (std::is_same_v<T, bool>) {
        if (v.is_boolean())
            out = v.get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (v.is_string())
            out = v.get<std::string>();
    } else {
        if (v.is_number())
            out = v.get<T>();
    }
}

void ReadColor(const json& j, const char* key, engine::Color& out) {
    if (!j.is_object() || !j.contains(key) || !j[key].is_array() || j[key].size() != 4)
        return;
    const json& a = j[key];
    for (const auto& c : a)
        if (!c.is_number())
            return;
    out = {a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a[3].get<float>()};
}

void ReadBoard(const json& b, GameComponents::BoardConfig& c) {
    if (b.contains("padding") && b["padding"].is_object()) {
        const json& p = b["padding"];
        Read(p, "top", c.padding.top);
        Read(p, "right", c.padding.right);
        Read(p, "bottom", c.padding.bottom);
        Read(p, "left", c.padding.left);
    }
    Read(b, "minWidth", c.minWidth);
    Read(b, "bottomBandTop", c.bottomBandTop);
    Read(b, "topBandBottom", c.topBandBottom);
    Read(b, "slotCount", c.slotCount);
    Read(b, "slotSpacing", c.slotSpacing);
    Read(b, "traySpace", c.traySpace);
    Read(b, "cellMaxSpeed", c.cellMaxSpeed);
    Read(b, "cellMinSpeed", c.cellMinSpeed);
    Read(b, "cellSpeedPercentByDistance", c.cellSpeedPercentByDistance);
    ReadColor(b, "colorActive", c.colorActive);
    ReadColor(b, "colorInactive", c.colorInactive);
    Read(b, "highLightBrightness", c.highLightBrightness);
    Read(b, "normalBrightness", c.normalBrightness);
    Read(b, "shuffleChangeTime", c.shuffleChangeTime);
}

}  // namespace

bool LoadGameConfig(const std::string& path, GameConfig& config, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    json j = json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = path + " is not a JSON object";
        return false;
    }
    Read(j, "targetFrameRate", config.targetFrameRate);
    Read(j, "logEnabled", config.logEnabled);
    if (j.contains("server")) {
        const json& s = j["server"];
        Read(s, "url", config.serverUrl);
        Read(s, "appName", config.appName);
        Read(s, "timeoutSeconds", config.requestTimeoutSeconds);
        Read(s, "countryUrl", config.countryUrl);
    }
    if (j.contains("storage")) {
        const json& s = j["storage"];
        Read(s, "progressFile", config.progressFile);
        Read(s, "settingsFile", config.settingsFile);
        Read(s, "autoSaveMinutes", config.autoSaveMinutes);
    }
    if (j.contains("screens")) {
        const json& s = j["screens"];
        Read(s, "loadingSmoothSpeed", config.loadingSmoothSpeed);
        Read(s, "popupCloseSeconds", config.popupCloseSeconds);
        Read(s, "starDelayStart", config.starDelayStart);
        Read(s, "starDelayEach", config.starDelayEach);
        Read(s, "resultCountSeconds", config.resultCountSeconds);
    }
    if (j.contains("window")) {
        Read(j["window"], "width", config.windowWidth);
        Read(j["window"], "height", config.windowHeight);
    }
    if (j.contains("board"))
        ReadBoard(j["board"], config.board);
    return true;
}

}  // namespace app
