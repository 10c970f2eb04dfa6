/*
 * Checks how level and map texts become tiles on a board, how icons are dealt to them, and whether
 * the board's own tile list stays right afterwards. The fixture's StartBoard builds each board,
 * and the tests then read the tiles, the map and the captured log. Shuffling, icon lookup and grid
 * conversion are tested directly, without a board.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "board/cell_data.h"
#include "board/list_utilities.h"
#include "board/position_converter.h"
#include "board_fixture.h"

using namespace GameComponents;
using board_testing::BoardTest;
using board_testing::LevelTable;
using board_testing::MapText;

namespace {

// Lays n tiles in rows of six, one tile apart, all at z 0. Tile 7, for example, lands at (100,
// 100).
std::string GridMap(int n) {
    std::vector<std::vector<int>> tiles;
    for (int i = 0; i < n; ++i)
        tiles.push_back({(i % 6) * 100, (i / 6) * 100, 0});
    return MapText(tiles);
}

// Icons that no tile carries get no entry, so comparing whole maps also catches an icon that
// should not be there.
std::map<int, int> IconCounts(const std::vector<IIconCellView*>& tiles) {
    std::map<int, int> counts;
    for (IIconCellView* t : tiles)
        ++counts[t->IconIndex()];
    return counts;
}

TEST_F(BoardTest, TileIsPlacedAtMapPlusLayerPlusCell) {
    StartBoard(LevelTable({{1, 1}}),
               {MapText({{150, -50, 0}, {0, 0, 0}, {100, 100, 0}}, {0, 0, -100})});
    // Stops the test here on a wrong count, because the next line indexes the list.
    ASSERT_EQ(Tiles().size(), 3u);
    engine::Vec3 p = Tiles()[0]->LocalPosition();
    // Map texts count in hundredths, so 150 and -50 come out as 1.5 and -0.5. The cell's own z is
    // 0, so the whole 99 comes from the layer and the map.
    EXPECT_FLOAT_EQ(p.x, 1.5f);
    EXPECT_FLOAT_EQ(p.y, -0.5f);
    EXPECT_FLOAT_EQ(p.z, 99.0f);
    EXPECT_TRUE(log->Contains(core::LogLevel::Info, "Init For LevelIndex:0"));
    EXPECT_TRUE(log->Contains(core::LogLevel::Info, "Request Generate MapIndex:0"));
    EXPECT_FALSE(map->FindAllIconCellView(true).empty());
    EXPECT_EQ(map->GetCellCount(), 3);
    // Exactly one trigger for each tile: a missing fade and a repeated one both fail.
    for (IIconCellView* t : Tiles())
        EXPECT_EQ(dynamic_cast<IconCellView*>(t)->cellAnim->TriggerCount("FadeIn"), 1);
}

// Icons are dealt in threes, spread as evenly as the difficulty allows. 30 tiles are 10 triples;
// over 4 icons that is 3, 3, 2 and 2 triples, hence 9, 9, 6 and 6 tiles. Difficulty 0 is expected
// to deal 27 tiles just as 9 does.
TEST_F(BoardTest, DealingGivesEveryIconAMultipleOfThree) {
    struct Case {
        int tiles;
        int difficulty;
        std::map<int, int> counts;
    } cases[] = {
        {27, 9, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}, {8, 3}}},
        {27, 1, {{0, 27}}},
        {27, 0, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}, {8, 3}}},
        {30, 4, {{0, 9}, {1, 9}, {2, 6}, {3, 6}}},
    };
    for (const Case& c : cases) {
        // There is no board yet in the first case; later ones remove the board of the case before.
        if (board)
            world.Destroy(board);
        assets = {};
        assets.iconManager = world.CreateAsset<IconManager>("m");
        assets.iconManager->iconStore = world.CreateAsset<IconStore>("s");
        // One sprite is enough although icon indices up to 8 are expected: the counts follow the
        // difficulty, not the number of pictures.
        assets.iconManager->iconStore->icons.push_back(world.CreateAsset<engine::Sprite>("x"));
        StartBoard(LevelTable({{1, c.difficulty}}), {GridMap(c.tiles)});
        EXPECT_EQ(IconCounts(Tiles()), c.counts)
            << c.tiles << " tiles, difficulty " << c.difficulty;
        backend.Step();
    }
}

TEST_F(BoardTest, MapNotInTriplesIsReportedAndNotDealt) {
    // 28 leaves a remainder of 1. The tiles are still built, but all 28 keep icon 0 instead of 27
    // being dealt.
    StartBoard(LevelTable({{1, 3}}), {GridMap(28)});
    EXPECT_TRUE(log->Contains(core::LogLevel::Error, "Something Wrong! Total Icon Count:28%3!=0"));
    EXPECT_TRUE(log->Contains(core::LogLevel::Error, "Cannot Fill Board While IconCount % 3 != 0"));
    EXPECT_EQ(IconCounts(Tiles()), (std::map<int, int>{{0, 28}}));
}

TEST(ListUtilitiesTest, ShortListsDrawNothing) {
    core::Random::Seed(7);
    // A copy of the whole generator state, so even a single number drawn by the two short shuffles
    // would make the comparison fail.
    std::mt19937 before = core::Random::Generator();
    std::vector<int> empty, one{5};
    ListUtilities::Shuffle(empty);
    ListUtilities::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{5});
    EXPECT_TRUE(before == core::Random::Generator());

    std::vector<int> many{1, 2, 3, 4, 5, 6, 7, 8};
    ListUtilities::Shuffle(many);
    // Sorting removes the order, so this proves that no element is lost or doubled, not that the
    // order changed.
    std::sort(many.begin(), many.end());
    EXPECT_EQ(many, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(BoardTest, IconStoreClampsBelowAndWrapsAbove) {
    auto* store = world.CreateAsset<IconStore>("ten");
    for (int i = 0; i < 10; ++i)
        store->icons.push_back(world.CreateAsset<engine::Sprite>("i"));
    EXPECT_EQ(store->GetIconByIndex(-1), store->icons[0]);
    // Must come before the lookup of 12, which logs this very text. A negative index is clamped
    // silently.
    EXPECT_FALSE(log->Contains("Request Index"));
    // 12 wraps to 12 % 10 = 2 and is reported as an error; 9 is the last index in range.
    EXPECT_EQ(store->GetIconByIndex(12), store->icons[2]);
    EXPECT_TRUE(log->Contains(core::LogLevel::Error, "Request Index: 12 But Icons Count: 10"));
    EXPECT_EQ(store->GetIconByIndex(9), store->icons[9]);
}

TEST(GridDataTest, GridPositionRoundsHalfToEvenAndVectorsCompareByValue) {
    PositionConverter converter({0, 0, 0}, {1, 1, 1});
    // Halves go to the even neighbour: 2.5 becomes 2 while 3.5 becomes 4. Rounding halves up would
    // give 3 for the first.
    EXPECT_EQ(converter.GetGridPosition({2.5f, 3.5f, 0}), (SerializeVector2Int{2, 4}));
    EXPECT_EQ(converter.GetGridPosition({-0.5f, 1.4f, 0}), (SerializeVector2Int{0, 1}));
    EXPECT_TRUE(SerializeVector2Int::Up.Equals({0, 1}));
    EXPECT_EQ(SerializeVector2Int::Left.ToString(), "(-1, 0)");
    EXPECT_EQ((SerializeVector2Int{3, -7}).GetHashCode(), -4);
}

TEST_F(BoardTest, TileDataCarriesGridPositionAndIcon) {
    StartBoard(LevelTable({{1, 1}}), {MapText({{0, 0, 0}, {200, 100, 0}, {400, 0, 0}})});
    // The converter starts at tile 0, so wherever the board places its tiles, tile 1 is 2 across
    // and 1 up. Difficulty 1 leaves icon 0 as the only choice.
    IconCellData data = Tile(1)->GetData(PositionConverter(Tile(0)->LocalPosition(), {1, 1, 1}));
    EXPECT_EQ(data.position, (SerializeVector2Int{2, 1}));
    EXPECT_EQ(data.iconIndex, 0);
}

// The board answers from its own list of tiles; whatever happens to them, the answers are
// those of a walk over the tree below it.
TEST_F(BoardTest, OwnTileListAgreesWithTheTreeAsTilesComeAndGo) {
    // The second tile lies half a tile from the first at another depth, so the two overlap; a tap
    // therefore has to look for a tile that can be collected.
    StartBoard(
        LevelTable({{1, 1}}),
        {MapText({{0, 0, 0}, {50, 0, -1}, {300, 0, 0}, {450, 0, 0}, {600, 0, 0}, {750, 0, 0}})});
    auto freeTile = [&] {
        for (IIconCellView* t : Tiles())
            if (t->CanCollect())
                return t;
        return static_cast<IIconCellView*>(nullptr);
    };
    // The steps share one board and run in order, each starting from what the last one left: the
    // undo needs the tapped tile in the tray. An ASSERT inside a step leaves only that step, and
    // the comparisons below still run.
    struct Step {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"dealt", [] {}},
        {"a tap", [&] { TapTile(freeTile()); }},
        {"the tray at rest", [&] { ASSERT_TRUE(RunUntilTrayAtRest()); }},
        {"an undo",
         [&] {
             // Putting the tile back takes several frames, so the step waits for it, up to 600.
             map->Undo();
             ASSERT_TRUE(backend.RunUntil([&] { return !tray->Restoring(); }, 600));
         }},
        {"a tile hidden alone", [&] { Tiles().back()->Hide(); }},
        {"the board hidden", [&] { board->SetActive(false); }},
        {"the board shown again", [&] { board->SetActive(true); }},
        {"a tile shown alone", [&] { map->FindAllIconCellView(true).back()->Show(); }},
        {"a tile destroyed",
         [&] {
             world.Destroy(dynamic_cast<IconCellView*>(Tiles()[2])->entity());
             backend.Step();
         }},
    };
    for (const Step& step : steps) {
        step.act();
        // Comparing the vectors checks order as well as content. False asks for shown tiles, true
        // for hidden ones too.
        const auto shown = map->entity()->GetComponentsInChildren<IIconCellView>(false);
        EXPECT_EQ(map->FindAllIconCellView(false), shown) << step.what;
        EXPECT_EQ(map->GetCellCount(), static_cast<int>(shown.size())) << step.what;
        EXPECT_EQ(map->FindAllIconCellView(true),
                  map->entity()->GetComponentsInChildren<IIconCellView>(true))
            << step.what;
    }
}

}  // namespace
