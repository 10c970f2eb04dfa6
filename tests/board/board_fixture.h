#pragma once
// A board built through the template builder from inline level and map texts, with a small
// icon set, and taps that go the real road: pointer press and release at the tile's screen
// position.
#include <string>
#include <vector>

#include "board/board_template.h"
#include "board/bottom_tray_view.h"
#include "board/icon_cell_view.h"
#include "board/map_camera_view.h"
#include "board/map_view.h"
#include "core/random.h"
#include "engine/camera.h"
#include "saved_data/saved_data_object.h"
#include "support/engine_fixture.h"
#include "support/memory_storage.h"

namespace board_testing {

// One layer of tiles at the given positions (hundredths of a tile).
std::string MapText(const std::vector<std::vector<int>>& tiles,
                    const std::vector<int>& layerPosition = {0, 0, 0});
// A level table of one row per (map, difficulty) pair, 1-based map numbers.
std::string LevelTable(const std::vector<std::pair<int, int>>& mapAndDifficulty);
// n tiles in a row, all on one layer and 1.5 apart, so every one is free.
std::string RowMap(int n);

class BoardTest : public testing_support::EngineTest {
  protected:
    BoardTest();

    // Every test's persisted "continue used" flag comes from here.
    Packs::SavedDataBoolObject* MakeRevived();

    // Builds the template for `levels` and `maps` and starts a copy at `levelIndex`.
    GameComponents::MapView* StartBoard(const std::string& levels,
                                        const std::vector<std::string>& maps, int levelIndex = 0);

    std::vector<GameComponents::IIconCellView*> Tiles() const;
    GameComponents::IconCellView* Tile(std::size_t i) const;
    engine::Camera* Cam() const;
    engine::Vec2 ScreenOf(engine::Vec3 world) const;
    engine::Vec2 ScreenOf(GameComponents::IIconCellView* tile) const;
    void Press(GameComponents::IIconCellView* tile);
    void Release(GameComponents::IIconCellView* tile);
    void TapTile(GameComponents::IIconCellView* tile);
    // Taps the tiles with these icons (first shown free tile of each), in order.
    void TapIcons(const std::vector<int>& icons);
    GameComponents::IconCellView* FirstShownWithIcon(int icon) const;
    // Assigns icons to the shown tiles in board order.
    void SetIcons(const std::vector<int>& icons);
    std::vector<int> TrayIcons() const;
    bool RunUntilTrayAtRest(int maxFrames = 600);

    GameComponents::BoardConfig config;
    GameComponents::BoardAssets assets;
    testing_support::MemoryDataStorage* storage = nullptr;
    engine::Texture* texture = nullptr;
    engine::Entity* templ = nullptr;
    GameComponents::BoardLook look;
    engine::Entity* board = nullptr;
    GameComponents::MapView* map = nullptr;
    GameComponents::BottomTrayView* tray = nullptr;
};

}  // namespace board_testing
