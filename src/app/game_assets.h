#pragma once
// The shared assets of the game: storages, persisted values, channels, instance slots,
// the board template and the leaderboard services. They are made once per run and
// outlive scene loads, as an editor's assets would.
#include <string>

#include "app/game_config.h"
#include "board/board_template.h"
#include "flow/level_generator.h"
#include "flow/level_generator_instance.h"
#include "board/map_store.h"
#include "leaderboard/avatar_getter.h"
#include "leaderboard/leaderboard_manager.h"
#include "leaderboard/location_finder.h"
#include "leaderboard/top_score_data_object.h"
#include "saved_data/binary_data_storage.h"
#include "saved_data/json_data_storage.h"
#include "saved_data/saved_data_object.h"
#include "screens/popup_manager.h"

namespace app {

struct GameAssets {
    Packs::BinaryDataStorage* progress = nullptr;
    Packs::JsonDataStorage* settings = nullptr;
    Packs::SavedDataIntObject* levelIndex = nullptr;
    Packs::SavedDataIntObject* totalScore = nullptr;
    Packs::SavedDataIntObject* currentScore = nullptr;
    Packs::SavedDataBoolObject* revived = nullptr;
    Packs::SavedDataBoolObject* soundOn = nullptr;
    Packs::SavedDataBoolObject* musicOn = nullptr;
    Packs::SavedDataBoolObject* vibrationOn = nullptr;

    Packs::PopupEvent* popupEvent = nullptr;
    GameComponents::LevelGeneratorInstance* levelGenerator = nullptr;
    GameComponents::BoardAssets board;
    GameComponents::MapStore* mapStore = nullptr;

    Packs::LeaderboardManager* leaderboard = nullptr;
    Packs::TopScoreDataObject* topScore = nullptr;
    Packs::LocationFinder* location = nullptr;
    Packs::AvatarGetter* avatars = nullptr;
};

// `serverUrl` overrides the configured one when not empty.
GameAssets CreateGameAssets(engine::World& world, GameConfig& config, const std::string& assetsDir,
                            const std::string& serverUrl);

}  // namespace app
