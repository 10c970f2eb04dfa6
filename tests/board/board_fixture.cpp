/*
 * Turns short lists into the JSON the board readers take, builds a board from it and plays it with
 * simulated pointer input. The constructor prepares the storage and icons; StartBoard then sets
 * board, map and tray, which the tile, camera and tray helpers use without checking, so it must
 * run first. Taps go from a tile's world position through the board camera to a screen point, and
 * from there to the backend.
 */
#include "board_fixture.h"

#include <fmt/format.h>

#include "icons/icon_store.h"

namespace board_testing {

using namespace GameComponents;

// layerPosition needs at least three entries, as they are read unchecked. An empty tile list gives
// an empty "t" array.
std::string MapText(const std::vector<std::vector<int>>& tiles,
                    const std::vector<int>& layerPosition) {
    std::string t;
    for (const auto& tile : tiles) {
        if (!t.empty())
            t += ", ";
        t += "[";
        for (std::size_t i = 0; i < tile.size(); ++i)
            t += (i ? ", " : "") + std::to_string(tile[i]);
        t += "]";
    }
    // Doubled braces come out as single ones in fmt. The map's own position is fixed at zero, so
    // only the layer and the tiles shift anything.
    return fmt::format(R"({{"p": [0, 0, 0], "l": [{{"p": [{}, {}, {}], "t": [{}]}}]}})",
                       layerPosition[0], layerPosition[1], layerPosition[2], t);
}

// IDs count from 1 in row order: the pair {1, 9} as first row gives ID 1, LevelID 1, Map 1,
// Difficulty 9.
std::string LevelTable(const std::vector<std::pair<int, int>>& rows) {
    std::string out = "[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out += fmt::format(
            R"({}{{"ID": {}, "MapID": 1, "LevelID": {}, "Map": {}, "Difficulty": {}, "BaseGold": 10,)"
            R"( "StarGold1": 1, "StarGold2": 2, "StarGold3": 3, "Condition": 0}})",
            i ? ", " : "", i + 1, i + 1, rows[i].first, rows[i].second);
    }
    return out + "]";
}

// Centres the row on x = 0: three tiles land at -150, 0 and 150, two at -75 and 75.
std::string RowMap(int n) {
    std::vector<std::vector<int>> tiles;
    for (int i = 0; i < n; ++i)
        tiles.push_back({i * 150 - (n - 1) * 75, 0, 0});
    return MapText(tiles);
}

BoardTest::BoardTest() {
    // A fixed seed makes shuffles and deals repeat from run to run.
    core::Random::Seed(1234);
    storage = world.CreateAsset<testing_support::MemoryDataStorage>("storage");
    texture = world.CreateAsset<engine::Texture>("icons");
    texture->width = 1024;
    texture->height = 1024;
    auto* store = world.CreateAsset<IconStore>("icons");
    // Lays twelve icons out in four columns and three rows of 256 pixel squares; icon 5 starts at
    // 256, 256.
    for (int i = 0; i < 12; ++i) {
        auto* sprite = world.CreateAsset<engine::Sprite>("icon" + std::to_string(i));
        sprite->texture = texture;
        sprite->rect = {static_cast<float>((i % 4) * 256), static_cast<float>((i / 4) * 256), 256,
                        256};
        store->icons.push_back(sprite);
    }
    assets.iconManager = world.CreateAsset<IconManager>("iconManager");
    assets.iconManager->iconStore = store;
}

Packs::SavedDataBoolObject* BoardTest::MakeRevived() {
    return testing_support::MakeSavedValue<Packs::SavedDataBoolObject>(world, storage, "Revived");
}

// The order matters: readers first, then the completed assets, then the template made from them,
// then a live copy. Init comes last, on the copy and not on the template.
MapView* BoardTest::StartBoard(const std::string& levels, const std::vector<std::string>& maps,
                               int levelIndex) {
    assets.levelAndMapReader = CreateReaders(world, levels, maps);
    assets.mapReader = assets.levelAndMapReader->mapReader;
    // A flag set by the test beforehand, or left from an earlier start, is kept.
    if (!assets.revived)
        assets.revived = MakeRevived();
    CompleteBoardAssets(world, config, assets);
    templ = BuildBoardTemplate(world, config, assets, look).root;
    board = world.Instantiate(templ);
    map = board->GetComponent<MapView>();
    tray = map->GetBottomTrayView();
    map->Init(levelIndex);
    return map;
}

std::vector<IIconCellView*> BoardTest::Tiles() const {
    return map->FindAllIconCellView(false);
}

// An index out of range throws from at(); a tile of another type gives null.
IconCellView* BoardTest::Tile(std::size_t i) const {
    return dynamic_cast<IconCellView*>(Tiles().at(i));
}

engine::Camera* BoardTest::Cam() const {
    return map->mapCameraView->Cam();
}

// Drops the depth, since the pointer only needs x and y.
engine::Vec2 BoardTest::ScreenOf(engine::Vec3 w) const {
    engine::Vec3 s = Cam()->WorldToScreenPoint(w);
    return {s.x, s.y};
}

engine::Vec2 BoardTest::ScreenOf(IIconCellView* tile) const {
    return ScreenOf(tile->GetWorldPosition());
}

void BoardTest::Press(IIconCellView* tile) {
    backend.Press(ScreenOf(tile));
}
void BoardTest::Release(IIconCellView* tile) {
    backend.Release(ScreenOf(tile));
}

void BoardTest::TapTile(IIconCellView* tile) {
    // Taken once, so the release lands where the press did even if the press moves the tile.
    engine::Vec2 at = ScreenOf(tile);
    backend.Press(at);
    backend.Release(at);
}

// Takes the first match in board order that can be collected now, or null when there is none.
IconCellView* BoardTest::FirstShownWithIcon(int icon) const {
    for (IIconCellView* t : Tiles())
        if (t->IconIndex() == icon && t->CanCollect())
            return dynamic_cast<IconCellView*>(t);
    return nullptr;
}

void BoardTest::TapIcons(const std::vector<int>& icons) {
    for (int icon : icons) {
        // Looked up anew for each icon, because the tap before may have taken a tile or freed
        // another.
        IconCellView* tile = FirstShownWithIcon(icon);
        // A failed assertion leaves only this function; the calling test goes on unless it checks
        // for fatal failures.
        ASSERT_NE(tile, nullptr) << "no free tile of icon " << icon;
        TapTile(tile);
    }
}

// Stops at the shorter list: spare icons are ignored and spare tiles keep what they had.
void BoardTest::SetIcons(const std::vector<int>& icons) {
    auto tiles = Tiles();
    for (std::size_t i = 0; i < icons.size() && i < tiles.size(); ++i)
        tiles[i]->SetIconIndex(icons[i]);
}

std::vector<int> BoardTest::TrayIcons() const {
    std::vector<int> out;
    for (CellInTray* c : tray->GetListCellInTray())
        out.push_back(c->IconIndex());
    return out;
}

bool BoardTest::RunUntilTrayAtRest(int maxFrames) {
    // One step first: a tile added this frame starts moving in the next update.
    backend.Step();
    // Both conditions are needed, because a tray whose tiles have stopped may still be destroying
    // some.
    return backend.RunUntil([&] { return !tray->Moving() && !tray->IsDestroying(); }, maxFrames);
}

}  // namespace board_testing
