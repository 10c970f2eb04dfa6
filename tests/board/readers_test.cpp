/*
 * Covers the readers that turn level and map JSON into configs and tile positions. A level row is
 * looked up by a clamped index, its map number picks a map text, and that text is parsed into
 * layers of cells. Bad input is logged and replaced by default values, with no exception, so a
 * board can still ask for data. Sums and conversions stop at the ends of the 32-bit range instead
 * of wrapping.
 */
#include <gtest/gtest.h>

#include <limits>

#include "board/level_and_map_reader.h"
#include "board/number3.h"
#include "board_fixture.h"

using namespace GameComponents;
using board_testing::LevelTable;
using board_testing::MapText;

namespace {

class ReadersTest : public testing_support::EngineTest {
  protected:
    LevelAndMapReader* Readers(const std::string& levels, const std::vector<std::string>& maps) {
        return CreateReaders(world, levels, maps);
    }
};

TEST_F(ReadersTest, RowColumnsAreConvertedAndIndexIsClamped) {
    std::vector<std::pair<int, int>> rows;
    // Row i has map i + 1 and difficulty i, so the difficulty read back tells which row was used.
    for (int i = 0; i < 40; ++i)
        rows.push_back({i + 1, i});
    LevelConfigReader* reader = Readers(LevelTable(rows), {})->levelConfigReader;
    EXPECT_EQ(reader->GetLevelCount(), 40);

    LevelConfig first = reader->GetConfig(0);
    // ID is kept as written, while the map and level numbers, which count from 1 in the table,
    // become zero-based.
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(first.mapId, 0);
    EXPECT_EQ(first.levelId, 0);
    EXPECT_EQ(first.map, 0);
    EXPECT_EQ(first.baseGold, 10);
    EXPECT_EQ(first.starGold3, 3);

    struct Case {
        // With 40 rows, anything below 0 gives row 0 and anything above 39 gives row 39.
        int asked;
        int row;
    } cases[] = {{-3, 0}, {0, 0}, {17, 17}, {39, 39}, {40, 39}, {1000, 39}};
    for (const Case& c : cases)
        EXPECT_EQ(reader->GetConfig(c.asked).difficulty, c.row) << c.asked;
}

TEST_F(ReadersTest, FindMaxDifficultLogsLargest) {
    Readers(LevelTable({{1, 4}, {1, 9}, {1, 2}}), {})->levelConfigReader->FindMaxDifficult();
    EXPECT_TRUE(log->Contains(core::LogLevel::Info, "Max Diff:9"));
}

TEST_F(ReadersTest, MapNumberSelectsAssetAndZeroClampsToFirst) {
    std::string mapA = MapText({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
    std::string mapB =
        MapText({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}, {400, 0, 0}, {500, 0, 0}});
    // Map numbers 1, 2, 0 and 9 become indices 0, 1, -1 and 8. Only the choice among the two texts
    // is clamped; the config keeps the raw index.
    auto* reader = Readers(LevelTable({{1, 3}, {2, 3}, {0, 3}, {9, 3}}), {mapA, mapB});
    struct Case {
        int level;
        int mapIndex;
        int tiles;
    } cases[] = {{0, 0, 3}, {1, 1, 6}, {2, -1, 3}, {3, 8, 6}};
    for (const Case& c : cases) {
        LevelAndMapReader::Data data = reader->GetData(c.level);
        EXPECT_EQ(data.levelConfig.map, c.mapIndex) << c.level;
        EXPECT_EQ(data.mapData.TotalIcon(), c.tiles) << c.level;
    }
}

TEST_F(ReadersTest, PositionsAddUpAndTotalIconCountsEveryLayer) {
    std::string text = R"({"p": [10, 20, 30], "x": 1, "l": [
        {"p": [1, 2, 3], "t": [[100, 0, 0], [0, 100, 0]]},
        {"p": [0, 0, -100], "t": [[5, 5, 5]]}]})";
    MapData map = MapReader::Parse(text);
    ASSERT_EQ(map.layers.size(), 2u);
    EXPECT_EQ(map.position, (Number3{10, 20, 30}));
    // Positions of map, layer and cell are stored apart and added by the caller: (1, 2, 3) + (0,
    // 100, 0) is (1, 102, 3). The unknown key "x" is passed over.
    EXPECT_EQ(map.layers[0].position + map.layers[0].cells[1], (Number3{1, 102, 3}));
    EXPECT_EQ(map.TotalIcon(), 3);

    MapData counted;
    counted.layers.resize(3);
    counted.layers[0].cells.resize(12);
    counted.layers[1].cells.resize(9);
    counted.layers[2].cells.resize(6);
    EXPECT_EQ(counted.TotalIcon(), 27);
}

TEST_F(ReadersTest, TileOfTwoNumbersIsLoggedAndReadAsOrigin) {
    MapData map =
        MapReader::Parse(R"({"p": [0, 0, 0], "l": [{"p": [0, 0, -100], "t": [[7, 8]]}]})");
    EXPECT_TRUE(log->Contains(core::LogLevel::Error, "Array Length Must Be 3, Current = 2"));
    // The bad tile is still counted, so the total matches the number of entries in the text.
    ASSERT_EQ(map.TotalIcon(), 1);
    EXPECT_EQ(map.layers[0].cells[0], (Number3{0, 0, 0}));
    EXPECT_EQ(Number3::FromArray({1, 2, 3}), (Number3{1, 2, 3}));
}

TEST_F(ReadersTest, NumbersAtTheEdgeOfTheirRangeDoNotOverflow) {
    // Taking 1 from MapID would pass the minimum, so it stays there; LevelID is one above the
    // minimum and lands on it exactly.
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    LevelConfigReader* reader =
        Readers(R"([{"ID": 1, "MapID": -2147483648, "LevelID": -2147483647, "Map": -2147483648,
                     "Difficulty": 3}])",
                {})
            ->levelConfigReader;
    EXPECT_EQ(reader->GetConfig(0).mapId, kMin);
    EXPECT_EQ(reader->GetConfig(0).levelId, kMin);
    EXPECT_EQ(reader->GetConfig(0).map, kMin);

    MapData map = MapReader::Parse(R"({"p": [2147483647, -2147483648, 0],
        "l": [{"p": [1, -1, 0], "t": [[2147483647, -2147483648, 5]]}]})");
    ASSERT_EQ(map.TotalIcon(), 1);
    // On x, 2147483647 + 1 stays at the maximum, and adding the cell leaves it there. On y the
    // same happens at the minimum, while z simply adds up to 5.
    EXPECT_EQ(map.position + map.layers[0].position + map.layers[0].cells[0],
              (Number3{kMax, kMin, 5}));
}

TEST_F(ReadersTest, MalformedTextsAreLoggedNeverThrown) {
    // The pairs go from text that isn't JSON, through the wrong kind of top-level value and wrong
    // field types, to empty text.
    struct Case {
        const char* levels;
        const char* map;
    } cases[] = {
        {"not json", "not json"},
        {"{}", "[]"},
        {R"([{"ID": "one", "Map": 1.5}, 7])",
         R"({"p": "x", "l": [3, {"t": 4}, {"t": [["a", 1, 2]]}]})"},
        {"", ""},
    };
    for (const Case& c : cases) {
        auto* reader = Readers(c.levels, {c.map});
        LevelAndMapReader::Data data;
        EXPECT_NO_THROW(data = reader->GetData(0)) << c.levels;
        // Difficulty falls back to 0 in every case, including the row that is an object but has no
        // such key.
        EXPECT_EQ(data.levelConfig.difficulty, 0);
        EXPECT_GT(log->entries.size(), 0u);
    }
}

}  // namespace
