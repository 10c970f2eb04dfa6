#pragma once
// The score server's client, the cached top list, the country lookup and the avatars; in
// the game scene, the score and profile sync and the avatar chooser.
#include <nlohmann/json.hpp>

#include <string>

#include "engine/installer.h"
#include "leaderboard/avatar_getter.h"
#include "leaderboard/leaderboard_manager.h"
#include "leaderboard/leaderboard_popup.h"
#include "leaderboard/location_finder.h"
#include "leaderboard/popup_change_avatar.h"
#include "leaderboard/top_score_data_object.h"
#include "saved_data/saved_data_object.h"

namespace Packs {

struct LeaderboardConfig {
    std::string url = "http://127.0.0.1:8787";
    std::string appName = "tiletrio";
    float timeoutSeconds = 10;
    std::string countryUrl;  // empty: the score server's own lookup
    int topRecordFetchCount = 50;
    LeaderboardPopupConfig popup;
    // "auto" asks the system whether a network is there; "reachable" and "unreachable"
    // force the answer (tests, trying the failure panels).
    std::string reachability = "auto";

    // `server`, `leaderboard` and `device` are the sections of the same names.
    void Read(const nlohmann::json& server, const nlohmann::json& leaderboard,
              const nlohmann::json& device);
};

struct LeaderboardAssets {
    LeaderboardManager* leaderboard = nullptr;
    TopScoreDataObject* topScore = nullptr;
    LocationFinder* location = nullptr;
    AvatarGetter* avatars = nullptr;
    SavedDataIntObject* totalScore = nullptr;   // the player's score, posted to the server
    PopupChangeAvatar* changeAvatar = nullptr;  // made by Wire
    engine::Sprite* medals[3] = {};             // gold, silver, bronze
    LeaderboardPopupParts leaderboardPopup;     // made by Wire
};

class LeaderboardInstaller : public engine::Installer {
  public:
    LeaderboardConfig config;
    LeaderboardAssets assets;

    void Create(engine::Installation& installation) override;
    void Wire(engine::Installation& installation, const engine::SceneSlots& slots) override;
};

}  // namespace Packs
