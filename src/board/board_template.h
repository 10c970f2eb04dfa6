#pragma once
// Builds the board object template the way the game's content authors lay it out: the board
// root (MapView), its camera, the tile generator with the tile template, the tray with its
// slots, the shuffle helper and the help extension. Tests, the simulator and the game build
// boards through here and copy the template once per level attempt:
//
//   BoardAssets assets = LoadBoardAssets(world, paths, revived);
//   BoardParts templ = BuildBoardTemplate(world, BoardConfig{}, assets);
//   engine::Entity* board = world.Instantiate(templ.root, levelRoot);
//   board->GetComponent<MapView>()->Init(levelIndex);
#include <functional>
#include <string>
#include <vector>

#include "board/level_and_map_reader.h"
#include "board/map_camera_view.h"
#include "board/map_user_help_extension.h"
#include "board/material_cache.h"
#include "board/ui_viewport_anchor_instance.h"
#include "core/asset_paths.h"
#include "engine/curve.h"
#include "engine/math.h"
#include "engine/world.h"
#include "icons/icon_store.h"
#include "saved_data/saved_data_object.h"

namespace GameComponents {

// The board template's settings; the board installer reads them from the configuration.
struct BoardConfig {
    // Camera fit.
    MapCameraView::Padding padding{0.4f, 0.3f, 0.4f, 0.3f};
    float minWidth = 7.5f;
    // Band edges used when no interface marker reports (headless runs): viewport y.
    float bottomBandTop = 0.22f;
    float topBandBottom = 0.86f;
    // Tray.
    int slotCount = 7;
    float slotSpacing = 1.05f;
    float traySpace = -0.75f;
    float cellMaxSpeed = 0.5f;
    float cellMinSpeed = 0.04f;
    float cellSpeedPercentByDistance = 0.18f;
    // Tile.
    engine::Color colorActive{1, 1, 1, 1};
    engine::Color colorInactive{0.45f, 0.45f, 0.5f, 1};
    float highLightBrightness = 1.25f;
    float normalBrightness = 1.0f;
    engine::Vec2 touchSize{1, 1};
    bool touchBlocksBehind = true;
    // Shuffle: scale over time; icons swap at `shuffleChangeTime`.
    engine::AnimationCurve shuffleCurve{{{0, 1, 0, 0}, {0.25f, 0, 0, 0}, {0.5f, 1, 0, 0}}};
    float shuffleChangeTime = 0.25f;
    // The tutorial hand guides maps up to this index; below 0 the board has no tutorial.
    int tutorialMaxMapIndex = -1;
};

class BottomTrayView;
class CellInTray;
class IconCellView;
class MapView;
class TutorialView;

// The pieces of one built board, so whoever built it reaches them without searching by name.
struct BoardParts {
    engine::Entity* root = nullptr;
    MapView* map = nullptr;
    IconCellView* tileTemplate = nullptr;
    CellInTray* trayCellTemplate = nullptr;
    BottomTrayView* tray = nullptr;
    TutorialView* tutorial = nullptr;  // null without a tutorial
};

// What the presentation adds to a board: the visible animations behind the animator
// triggers, the tray's shelf, the hand's picture. The template's recipe runs these, so every
// copy has them; game logic never depends on them.
struct BoardLook {
    std::function<void(engine::Entity*)> tile;      // each freshly built tile
    std::function<void(engine::Entity*)> trayCell;  // each freshly built tray tile
    std::function<void(const BoardParts&)> board;   // the board, fully wired
};

// Shared assets the template refers to; they outlive every board copy.
struct BoardAssets {
    LevelAndMapReader* levelAndMapReader = nullptr;
    MapReader* mapReader = nullptr;
    IconManager* iconManager = nullptr;
    MaterialCache* materialCache = nullptr;
    MapUserHelpExtensionInstance* helpInstance = nullptr;
    UiViewPortAnchorInstance* topOfBot = nullptr;  // upper edge of the bottom band
    UiViewPortAnchorInstance* botOfTop = nullptr;  // lower edge of the top band
    Packs::SavedDataBoolObject* revived = nullptr;
};

// The readers over in-memory texts (the list index of `mapTexts` is the map index).
LevelAndMapReader* CreateReaders(engine::World& world, const std::string& levelTable,
                                 const std::vector<std::string>& mapTexts);

// Fills every missing shared asset of `assets` with a default: a tile material cache, the help
// slot and the two band markers at the configured edges. Readers and icons are left as given.
void CompleteBoardAssets(engine::World& world, const BoardConfig& config, BoardAssets& assets);

// Everything from the content files: the level table, every map_NNN.json of the maps folder in
// name order, and the icon atlas. Missing or malformed files are logged, never fatal.
BoardAssets LoadBoardAssets(engine::World& world, const core::AssetPaths& paths,
                            Packs::SavedDataBoolObject* revived, const BoardConfig& config = {});

// The map files of a folder (map_*.json), in name order.
std::vector<std::string> ListMapFiles(const std::string& mapsDir);

// The board template under `parent`; with no parent, under a hidden holder entity, so the
// template itself never takes part in play. Copy its root with World::Instantiate.
BoardParts BuildBoardTemplate(engine::World& world, const BoardConfig& config,
                              const BoardAssets& assets, const BoardLook& look = {},
                              engine::Entity* parent = nullptr);

}  // namespace GameComponents
