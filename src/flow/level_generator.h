#pragma once
// Owns the live board: builds the board of the saved level index, opens the result popups
// on a win or a loss, and rebuilds the board for the next level or a replay.
#include <cstdint>
#include <optional>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"
#include "flow/level_generator_instance.h"
#include "saved_data/saved_data_object.h"
#include "screens/popup_manager.h"

namespace GameComponents {

class MapStore;
class MapView;

class LevelGenerator : public engine::Component {
  public:
    LevelGeneratorInstance* instanceObject = nullptr;
    Packs::PopupEvent* popupEvent = nullptr;
    MapStore* mapStore = nullptr;
    MapView* testMap = nullptr;  // nothing reads it
    Packs::SavedDataIntObject* levelIndexObject = nullptr;
    Packs::SavedDataIntObject* currentScore = nullptr;
    // With a seed, the game's random stream restarts from it before every deal, so each
    // board (and a replay of it) is dealt the same on every machine.
    std::optional<std::uint32_t> dealSeed;
    engine::BoundEvent<int> onWin;
    engine::BoundEvent<int> onLose;
    engine::BoundEvent<> onMapGenerated;

    engine::Event<>& OnMapGenerated() { return _onMapGenerated; }

    void NextLevel();
    // No lower bound: the readers clamp a negative index to the first row.
    void PreviousLevel();
    void ReloadLevel();

    // The live board, or null between a destroy and the next build.
    MapView* CurrentMap() const { return _currentMap.Get(); }

  protected:
    void OnEnable() override;
    void Start() override;

  private:
    void GenerateCurrentMap();
    void GenerateMap(int levelIndex);
    MapView* GetMapTemplate(int mapIndex) const;
    void DestroyCurrentMap();
    void OnWin();
    void OnLose();
    void ShowPopupWin();
    void ShowPopupLose();
    Packs::PopupManager* Popups() const;

    engine::Event<> _onMapGenerated;
    engine::Ref<MapView> _currentMap;
};

}  // namespace GameComponents
