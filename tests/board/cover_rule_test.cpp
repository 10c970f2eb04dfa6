/*
 * Checks which tiles count as free, first through a whole board and then on bare lists of
 * positions. A tile is covered when a nearer one, with a smaller z, lies less than 0.9 away on
 * both x and y. The board tests build a level from map text and ask its tiles. The random tests
 * compare the incremental counts and the grid with IsFreePlain, which serves as the reference
 * answer. Their generators have fixed seeds, so a rerun meets the same boards.
 */
#include <gtest/gtest.h>

#include <random>

#include "board/cover_rule.h"
#include "board_fixture.h"

using namespace GameComponents;
using board_testing::BoardTest;
using board_testing::LevelTable;
using board_testing::MapText;

namespace {

// Keeps the order of the given tiles, so the flags line up one by one with the tiles written in
// the map text.
std::vector<bool> FreeFlags(const std::vector<IIconCellView*>& tiles) {
    std::vector<bool> out;
    for (IIconCellView* t : tiles)
        out.push_back(t->CanCollect());
    return out;
}

TEST_F(BoardTest, CoverFollowsDepthAndOverlap) {
    struct Case {
        const char* what;
        // For example, {50, 0, -1} stands at x 0.5, y 0 and depth 99.99, just nearer than a tile
        // written with z 0.
        std::vector<std::vector<int>> tiles;  // hundredths; z of the map, +100 on the board
        std::vector<bool> free;
    } cases[] = {
        {"same place, same depth", {{0, 0, 0}, {0, 0, 0}, {500, 0, 0}}, {true, true, true}},
        {"nearer tile half a tile off covers",
         {{50, 0, -1}, {0, 0, 0}, {500, 0, 0}},
         {true, false, true}},
        {"0.9 apart on x never covers", {{90, 0, -1}, {0, 0, 0}, {500, 0, 0}}, {true, true, true}},
        {"0.9 apart on y never covers", {{0, 90, -1}, {0, 0, 0}, {500, 0, 0}}, {true, true, true}},
        {"just under 0.9 covers", {{0, 89, -1}, {0, 0, 0}, {500, 0, 0}}, {true, false, true}},
        {"farther tile never covers", {{0, 0, 5}, {0, 0, 0}, {500, 0, 0}}, {false, true, true}},
    };
    for (const Case& c : cases) {
        // The world outlives each pass, so the board of the case before has to go first; on the
        // first pass there is none.
        if (board)
            world.Destroy(board);
        StartBoard(LevelTable({{1, 1}}), {MapText(c.tiles)});
        EXPECT_EQ(FreeFlags(Tiles()), c.free) << c.what;
    }
}

TEST_F(BoardTest, CollectingTheCoveringTileFreesTheOneBelow) {
    // The first tile is half a unit to the side and one whole unit nearer, so it covers the
    // second; the third is out of reach of both.
    StartBoard(LevelTable({{1, 1}}), {MapText({{50, 0, -100}, {0, 0, 0}, {500, 0, 0}})});
    IIconCellView* top = Tiles()[0];
    IIconCellView* below = Tiles()[1];
    ASSERT_TRUE(top->CanCollect());
    ASSERT_FALSE(below->CanCollect());
    TapTile(top);
    EXPECT_FALSE(top->Showing()) << "the tapped tile went to the tray";
    EXPECT_TRUE(below->CanCollect()) << "a tile covered only by tray tiles is free";
}

TEST_F(BoardTest, BoundsAddHalfATileAndEmptyBoardLogs) {
    // Tile centres span x from -2 to 3 and y from -4 to 1. Half a tile on each side gives -2.5 to
    // 3.5 and -4.5 to 1.5.
    StartBoard(LevelTable({{1, 1}}), {MapText({{-200, 100, 0}, {300, -400, 0}, {50, 0, 0}})});
    auto [mn, mx] = map->GetCellsBounds();
    EXPECT_EQ(mn, (engine::Vec3{-2.5f, -4.5f, -0.5f}));
    EXPECT_EQ(mx, (engine::Vec3{3.5f, 1.5f, 0.5f}));

    // Hidden tiles don't count towards the bounds, so with none showing the result is two zero
    // vectors and a logged error, not stale numbers.
    for (IIconCellView* t : Tiles())
        t->Hide();
    auto [zmin, zmax] = map->GetCellsBounds();
    EXPECT_EQ(zmin, (engine::Vec3{}));
    EXPECT_EQ(zmax, (engine::Vec3{}));
    EXPECT_TRUE(log->Contains(core::LogLevel::Error,
                              "Cannot Get Cells Bounds Because Cannot find any cells!"));
}

// Dense stacked boards where tiles sit on bucket edges, share depths and overlap in every
// way.
std::vector<engine::Vec3> RandomBoard(std::mt19937& rng) {
    // One to 500 tiles within 2 to 21 units of the centre: a large count on a small spread gives
    // deep piles, the reverse gives mostly lone tiles.
    int n = 1 + static_cast<int>(rng() % 500);
    int spread = 2 + static_cast<int>(rng() % 20);
    std::uniform_int_distribution<int> coord(-spread * 100, spread * 100);
    std::uniform_int_distribution<int> depth(0, 6);
    std::uniform_int_distribution<int> snap(0, 3);
    std::vector<engine::Vec3> positions;
    for (int i = 0; i < n; ++i) {
        int x = coord(rng), y = coord(rng);
        // Many tiles on half and whole units, as authored maps have them.
        if (snap(rng) == 0)
            x = x / 50 * 50;
        // One time in four y is cut to a whole unit and may gain 0.9: 250 becomes 200 or 290. This
        // puts pairs exactly 0.9 apart, right on the limit of the rule.
        if (snap(rng) == 0)
            y = y / 100 * 100 + 90 * static_cast<int>(rng() % 2);
        // Depth takes just seven values, 100.00 to 100.06, so equal depths, which must not cover
        // each other, come up often.
        positions.push_back({static_cast<float>(x) / 100.0f, static_cast<float>(y) / 100.0f,
                             static_cast<float>(depth(rng)) / 100.0f + 100.0f});
    }
    return positions;
}

// The counts kept while tiles leave and come back in any order give the plain walk's answer
// over the tiles still shown, for every shown tile.
TEST(CoverCountsTest, AgreeWithThePlainWalkAsTilesLeaveAndComeBack) {
    std::mt19937 rng(7);
    // One object serves all rounds, so Build must leave nothing behind from a board of another
    // size.
    cover_rule::CoverCounts counts;
    for (int round = 0; round < 100; ++round) {
        const std::vector<engine::Vec3> all = RandomBoard(rng);
        const std::size_t n = all.size();
        std::vector<bool> shown(n);
        for (std::size_t i = 0; i < n; ++i)
            shown[i] = rng() % 4 != 0;
        counts.Build(all, shown);
        for (int step = 0; step < 40; ++step) {
            // The plain walk knows nothing of hidden tiles, so it gets a list of the shown ones
            // only. With tiles 0 and 2 shown, index is {0, 2} and k = 1 stands for tile 2.
            std::vector<engine::Vec3> onBoard;
            std::vector<std::size_t> index;
            for (std::size_t i = 0; i < n; ++i)
                if (shown[i]) {
                    index.push_back(i);
                    onBoard.push_back(all[i]);
                }
            for (std::size_t k = 0; k < index.size(); ++k)
                ASSERT_EQ(counts.IsFree(index[k]), cover_rule::IsFreePlain(k, onBoard))
                    << "round " << round << " step " << step << " tile " << index[k];
            // A few taps and undos at once, as a continue or a restored level brings them.
            for (int change = 1 + static_cast<int>(rng() % 3); change > 0; --change) {
                // The same tile may be drawn twice in a row, leaving and coming straight back.
                const std::size_t t = rng() % n;
                shown[t] = !shown[t];
                EXPECT_TRUE(counts.SetShown(t, shown[t]));
            }
            EXPECT_FALSE(counts.SetShown(0, shown[0]))
                << "a tile set to what it is changes nothing";
        }
    }
}

// The grid must agree with the plain walk on every tile.
TEST(CoverGridTest, AgreesWithThePlainWalkOnRandomBoards) {
    std::mt19937 rng(42);
    // Reused for every round, so a small board after a large one also shows whether old buckets
    // leak into the new answer.
    cover_rule::CoverGrid grid;
    for (int round = 0; round < 200; ++round) {
        int n = 1 + static_cast<int>(rng() % 500);
        int spread = 2 + static_cast<int>(rng() % 20);
        std::uniform_int_distribution<int> coord(-spread * 100, spread * 100);
        std::uniform_int_distribution<int> depth(0, 6);
        std::uniform_int_distribution<int> snap(0, 3);
        std::vector<engine::Vec3> positions;
        for (int i = 0; i < n; ++i) {
            int x = coord(rng), y = coord(rng);
            // Many tiles on half and whole units, as authored maps have them.
            if (snap(rng) == 0)
                x = x / 50 * 50;
            if (snap(rng) == 0)
                y = y / 100 * 100 + 90 * static_cast<int>(rng() % 2);
            positions.push_back({static_cast<float>(x) / 100.0f, static_cast<float>(y) / 100.0f,
                                 static_cast<float>(depth(rng)) / 100.0f + 100.0f});
        }
        std::vector<bool> fast = grid.Compute(positions);
        // Must hold before the loop below indexes fast by tile number.
        ASSERT_EQ(fast.size(), positions.size());
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(fast[static_cast<std::size_t>(i)],
                      cover_rule::IsFreePlain(static_cast<std::size_t>(i), positions))
                << "round " << round << " tile " << i;
    }
}

}  // namespace
