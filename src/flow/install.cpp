#include "flow/install.h"

#include "board/install.h"
#include "board/map_view.h"
#include "core/json_read.h"
#include "flow/level_generator.h"
#include "flow/result_popups.h"
#include "leaderboard/install.h"
#include "saved_data/install.h"
#include "saved_data/memory_data_storage.h"
#include "screens/install.h"

namespace GameComponents {

void FlowConfig::Read(const nlohmann::json& screens, const nlohmann::json& flow) {
    using core::json_read::Read;
    Read(screens, "starDelayStart", starDelayStart);
    Read(screens, "starDelayEach", starDelayEach);
    Read(screens, "resultCountSeconds", resultCountSeconds);
    Read(flow, "chosenLevel", chosenLevel);
    Read(flow, "dealSeed", dealSeed);
}

void FlowInstaller::Create(engine::Installation& installation) {
    config.Read(installation.Section("screens"), installation.Section("flow"));
    engine::World& world = installation.world();
    const auto& data = installation.Get<Packs::SavedDataInstaller>();
    assets.savedLevelIndex =
        data.Value<Packs::SavedDataIntObject>(world, data.assets.progress, "LevelIndex");
    assets.levelIndex = assets.savedLevelIndex;
    if (config.chosenLevel >= 0) {
        // Replaying an early level must not throw away the player's progress: the run plays
        // on a value of its own, and the saved level only ever rises to it (Wire).
        auto* run = world.CreateAsset<Packs::MemoryDataStorage>("ChosenLevelRun");
        assets.levelIndex = data.Value<Packs::SavedDataIntObject>(world, run, "LevelIndex");
        assets.levelIndex->SetValue(config.chosenLevel);
    }
    assets.currentScore =
        data.Value<Packs::SavedDataIntObject>(world, data.assets.progress, "CurrentScore");
    assets.currentScore->defaultValue = 20;
    assets.levelGenerator = world.CreateAsset<LevelGeneratorInstance>("LevelGeneratorInstance");
}

LevelGenerator* AddLevelGenerator(engine::Entity* entity, const FlowAssets& flow,
                                  Packs::PopupEvent* popupEvent, MapStore* mapStore) {
    auto* generator = entity->AddComponent<LevelGenerator>();
    generator->instanceObject = flow.levelGenerator;
    generator->popupEvent = popupEvent;
    generator->mapStore = mapStore;
    generator->levelIndexObject = flow.levelIndex;
    generator->currentScore = flow.currentScore;
    return generator;
}

void FlowInstaller::Wire(engine::Installation& installation, const engine::SceneSlots& slots) {
    BuildLevelCompletedPopup(installation, slots.popups);
    BuildGameOverPopup(installation, slots.popups);
    BuildPausePopup(installation, slots.popups);

    const auto& board = installation.Get<BoardInstaller>().assets;
    const auto& leaderboard = installation.Get<Packs::LeaderboardInstaller>().assets;
    LevelGenerator* generator = assets.generator = AddLevelGenerator(
        installation.world().CreateEntity("LevelGenerator", slots.root), assets,
        installation.Get<Packs::ScreensInstaller>().assets.popupEvent, board.mapStore);
    if (config.dealSeed >= 0)
        generator->dealSeed = static_cast<std::uint32_t>(config.dealSeed);
    // Each win refreshes the cached top list, which also posts the new total score, so the
    // next result screen ranks the player against fresh rows.
    Packs::TopScoreDataObject* topList = leaderboard.topScore;
    generator->onWin.AddListener([topList](int) { topList->Fetch(); });
    // A level is worth its row's base gold.
    Packs::SavedDataIntObject* current = assets.currentScore;
    generator->onMapGenerated.AddListener([generator, current] {
        if (MapView* map = generator->CurrentMap())
            current->SetValue(map->CurrentLevelConfig().baseGold);
    });
    // Each board of a chosen level lifts the saved level to it, never below where it stood:
    // a run of a later level goes on from there next time, a replay of an early one keeps
    // the progress. The saved data has loaded by the first board.
    if (assets.levelIndex != assets.savedLevelIndex) {
        Packs::SavedDataIntObject* saved = assets.savedLevelIndex;
        Packs::SavedDataIntObject* played = assets.levelIndex;
        generator->onMapGenerated.AddListener([saved, played] {
            if (played->Value() > saved->Value())
                saved->SetValue(played->Value());
        });
    }
}

}  // namespace GameComponents
