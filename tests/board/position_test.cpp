// A board's position as a snapshot keeps it, and a fresh board put back in it.
#include <gtest/gtest.h>

#include "board/map_view.h"
#include "board_fixture.h"

using namespace GameComponents;
using board_testing::BoardTest;
using board_testing::LevelTable;
using board_testing::RowMap;

namespace {

// Short names for icon indices, to make the layout and the taps readable.
constexpr int A = 0, B = 1, C = 2;

class PositionTest : public BoardTest {
  protected:
    void StartWithIcons(const std::vector<int>& icons) {
        // A test may start a second board, so the one before it is destroyed first.
        if (board)
            world.Destroy(board);
        StartBoard(LevelTable({{1, 1}}), {RowMap(static_cast<int>(icons.size()))});
        SetIcons(icons);
    }
    // Three of each icon, mixed, so a tile restored to the wrong place would change the icons seen
    // there.
    const std::vector<int> icons{A, B, A, C, B, A, C, B, C};
};

TEST_F(PositionTest, AFreshBoardPutBackShowsTheSameBoardAndTray) {
    StartWithIcons(icons);
    TapIcons({A, B, A, A, C});  // the three As leave; B and C stay in the tray
    ASSERT_TRUE(RunUntilTrayAtRest());
    const MapView::Position saved = map->CurrentPosition();
    EXPECT_EQ(saved.tray.size(), 2u);
    const std::vector<int> trayBefore = TrayIcons();

    // The fresh board needs the same icons, since a position whose icons differ is refused.
    StartWithIcons(icons);
    ASSERT_TRUE(map->RestorePosition(saved));
    ASSERT_TRUE(RunUntilTrayAtRest());
    EXPECT_EQ(TrayIcons(), trayBefore);
    // Taking a new snapshot compares the whole state at once: icons, which tiles are on the board,
    // and the tray in its order.
    const MapView::Position again = map->CurrentPosition();
    EXPECT_EQ(again.icons, saved.icons);
    EXPECT_EQ(again.onBoard, saved.onBoard);
    EXPECT_EQ(again.tray, saved.tray);
}

TEST_F(PositionTest, APositionOfAnotherBoardLeavesTheBoardUntouched) {
    StartWithIcons(icons);
    const MapView::Position good = map->CurrentPosition();
    struct Case {
        const char* what;
        MapView::Position position;
    };
    // Each copy starts from a valid position and is spoiled in one respect, so a refusal can be
    // put down to that alone.
    MapView::Position shorter = good, otherIcons = good, trayOnBoard = good, twice = good;
    shorter.icons.pop_back();
    otherIcons.icons[0] = 7;
    // Tile 0 of the board is a pooled one, never shown; the first dealt tile is tile 1.
    ASSERT_FALSE(good.onBoard[0]);
    trayOnBoard.tray = {1};
    // Tile 1 is taken off the board first, so that only its double entry in the tray is wrong.
    twice.onBoard[1] = false;
    twice.tray = {1, 1};
    for (const Case& c :
         {Case{"fewer tiles", shorter}, Case{"other icons", otherIcons},
          Case{"a tray tile still on the board", trayOnBoard},
          Case{"one tile twice in the tray", twice},
          Case{"a pooled tile in the tray", MapView::Position{good.icons, good.onBoard, {0}}}}) {
        EXPECT_FALSE(map->RestorePosition(c.position)) << c.what;
        // All cases run on the same board, so a refusal that changed anything would show here and
        // also upset the next case.
        const MapView::Position now = map->CurrentPosition();
        EXPECT_EQ(now.onBoard, good.onBoard) << c.what;
        EXPECT_TRUE(now.tray.empty()) << c.what;
    }
}

}  // namespace
