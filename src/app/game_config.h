#pragma once
// Tunables of the assembled game, read from assets/config/game.json: what an editor
// would have set on the scene's components and shared assets.
#include <string>

#include "board/board_template.h"

namespace app {

struct GameConfig {
    int targetFrameRate = 60;
    bool logEnabled = true;

    std::string serverUrl = "http://127.0.0.1:8787";
    std::string appName = "tiletrio";
    float requestTimeoutSeconds = 10;
    std::string countryUrl;  // empty: the score server's own lookup

    std::string progressFile = "progress.dat";   // binary storage
    std::string settingsFile = "settings.json";  // JSON storage
    float autoSaveMinutes = 1;

    float loadingSmoothSpeed = 1.5f;
    float popupCloseSeconds = 0.2f;
    float starDelayStart = 0.3f;
    float starDelayEach = 0.25f;
    float resultCountSeconds = 1.2f;  // bonus and rank count-up
    int windowWidth = 540;
    int windowHeight = 960;

    GameComponents::BoardConfig board;
};

// Missing members keep their defaults; an unreadable or malformed file is an error.
bool LoadGameConfig(const std::string& path, GameConfig& config, std::string& error);

}  // namespace app
