/*
 * Keeps one live copy of a board template under its own entity. Start, level changes and reloads
 * all end in GenerateMap, which destroys the old board, copies the template, listens for the
 * copy's win and loss, deals it and announces it. A win or loss goes to the listeners with the
 * level index first, then opens its popup, whose replay and next actions lead back here.
 */
#include "flow/level_generator.h"

#include <algorithm>

#include "board/map_store.h"
#include "board/map_view.h"
#include "core/log.h"
#include "core/random.h"
#include "engine/entity.h"
#include "flow/popup_game_over.h"
#include "flow/popup_level_completed.h"
#include "flow/round_half_even.h"

namespace GameComponents {

void LevelGenerator::OnEnable() {
    if (instanceObject)
        instanceObject->SetInstance(this);
}

void LevelGenerator::Start() {
    GenerateCurrentMap();
}

void LevelGenerator::NextLevel() {
    levelIndexObject->SetValue(levelIndexObject->Value() + 1);
    GenerateCurrentMap();
}

void LevelGenerator::PreviousLevel() {
    levelIndexObject->SetValue(levelIndexObject->Value() - 1);
    GenerateCurrentMap();
}

void LevelGenerator::ReloadLevel() {
    GenerateCurrentMap();
}

void LevelGenerator::GenerateCurrentMap() {
    GenerateMap(levelIndexObject->Value());
}

void LevelGenerator::GenerateMap(int levelIndex) {
    // The old board goes first, so CurrentMap is null, not stale, if no template or copy is found
    // below.
    DestroyCurrentMap();
    MapView* templ = GetMapTemplate(levelIndex);
    if (templ == nullptr)
        return;
    engine::Entity* copy = world().Instantiate(templ->entity(), entity());
    MapView* map = copy ? copy->GetComponent<MapView>() : nullptr;
    if (map == nullptr) {
        core::Log::Error("Cannot Copy Map Template For LevelIndex:{0}", levelIndex);
        return;
    }
    // Must be set before onMapGenerated fires: the installer's listener reads CurrentMap to take
    // the level's base gold.
    _currentMap.Reset(map);
    map->OnWin().Subscribe(this, &LevelGenerator::OnWin);
    map->OnLose().Subscribe(this, &LevelGenerator::OnLose);
    // Reseeding has to come before Init so that the deal draws from the restarted stream.
    if (dealSeed)
        core::Random::Generator(core::Random::Stream::Game).seed(*dealSeed);
    map->Init(levelIndex);
    // These listeners set the score and lift the saved level before `_onMapGenerated` reaches its
    // subscribers, such as the rank area.
    onMapGenerated.Invoke();
    _onMapGenerated.Raise();
}

// The level index picks the template, clamped to the list; a single template serves all.
MapView* LevelGenerator::GetMapTemplate(int mapIndex) const {
    if (mapStore == nullptr || mapStore->GetMaps().empty()) {
        core::Log::Error("No Map Template To Generate From!");
        return nullptr;
    }
    const auto& maps = mapStore->GetMaps();
    int last = static_cast<int>(maps.size()) - 1;
    // With three templates, index 7 uses the last one and index -1 the first.
    return maps[static_cast<std::size_t>(std::clamp(mapIndex, 0, last))];
}

void LevelGenerator::DestroyCurrentMap() {
    if (MapView* map = _currentMap.Get())
        world().Destroy(map->entity());
    _currentMap.Reset();
}

void LevelGenerator::OnWin() {
    onWin.Invoke(levelIndexObject->Value());
    ShowPopupWin();
}

void LevelGenerator::OnLose() {
    onLose.Invoke(levelIndexObject->Value());
    ShowPopupLose();
}

// Every completed level shows three stars; the bonus goes through single precision the way
// the score has always been handed over.
void LevelGenerator::ShowPopupWin() {
    Packs::PopupManager* popups = Popups();
    auto* popup = popups ? popups->GetPopup<PopupLevelCompleted>() : nullptr;
    if (popup == nullptr)
        return;
    int scoreBonus = RoundHalfEven(static_cast<float>(currentScore->Value()));
    popup->Open(3, scoreBonus);
}

void LevelGenerator::ShowPopupLose() {
    Packs::PopupManager* popups = Popups();
    if (auto* popup = popups ? popups->GetPopup<PopupGameOver>() : nullptr)
        popup->Open();
}

Packs::PopupManager* LevelGenerator::Popups() const {
    return popupEvent ? popupEvent->popupManager() : nullptr;
}

}  // namespace GameComponents
