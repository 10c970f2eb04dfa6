#pragma once
// The level flow: which level is played, the level generator that copies the board for each
// attempt, and its three popups (level completed, game over, pause).
#include <nlohmann/json.hpp>

#include "board/map_store.h"
#include "engine/installer.h"
#include "engine/ui.h"
#include "flow/level_generator.h"
#include "flow/level_generator_instance.h"
#include "saved_data/saved_data_object.h"
#include "screens/popup_manager.h"

namespace GameComponents {

class PopupGameOver;
class PopupPause;

struct FlowConfig {
    float starDelayStart = 0.3f;
    float starDelayEach = 0.25f;
    float resultCountSeconds = 1.2f;  // bonus and rank count-up
    // A level picked by the player for this run (0-based), or -1 to go on from the saved one.
    int chosenLevel = -1;
    // Every board of the run dealt from this seed (the same board wherever it is played), or
    // -1 to deal from the game's running random stream.
    long long dealSeed = -1;

    void Read(const nlohmann::json& screens, const nlohmann::json& flow);
};

struct FlowAssets {
    // The level being played. With a chosen level it lives only for the run, and the saved
    // level below only ever rises to it.
    Packs::SavedDataIntObject* levelIndex = nullptr;
    Packs::SavedDataIntObject* savedLevelIndex = nullptr;
    Packs::SavedDataIntObject* currentScore = nullptr;
    LevelGeneratorInstance* levelGenerator = nullptr;
    // Made by Wire, for the subsystems that add to what the flow's buttons do.
    LevelGenerator* generator = nullptr;
    engine::Button* nextButton = nullptr;
    engine::Button* continueButton = nullptr;
    // The two ways into the leaderboard: the level-completed popup's button, and the rank
    // area over the board (made with the in-play interface, before Wire).
    engine::Button* leaderboardButton = nullptr;
    engine::Button* rankAreaButton = nullptr;
    PopupGameOver* gameOverPopup = nullptr;
    // Its panel keeps room under Replay for another subsystem's entry: a button centred at
    // kPauseSpareRowY and a line of text under it.
    PopupPause* pausePopup = nullptr;
    engine::Entity* pausePanel = nullptr;
};

inline constexpr float kPauseSpareRowY = -130;

// The level generator on `entity`, wired to the flow's values, the popups' channel and the
// boards it copies.
LevelGenerator* AddLevelGenerator(engine::Entity* entity, const FlowAssets& flow,
                                  Packs::PopupEvent* popupEvent, MapStore* mapStore);

class FlowInstaller : public engine::Installer {
  public:
    FlowConfig config;
    FlowAssets assets;

    void Create(engine::Installation& installation) override;
    void Wire(engine::Installation& installation, const engine::SceneSlots& slots) override;
};

}  // namespace GameComponents
