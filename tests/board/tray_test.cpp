/*
 * Plays small boards through a headless backend and checks the tray that collects tapped tiles:
 * where a new tile goes, when a triple is removed, and when a win, a loss or an undo happens.
 * StartWithIcons deals a row of free tiles and counts wins and losses through subscriptions to the
 * map. Taps change the tray's list at once while the tiles still fly, so tests read the order
 * right after tapping but run frames before they expect a removal, a loss or a win.
 */
#include <gtest/gtest.h>

#include "board_fixture.h"

using namespace GameComponents;
using board_testing::BoardTest;
using board_testing::LevelTable;
using board_testing::RowMap;

namespace {

constexpr int A = 0, B = 1, C = 2, D = 3;

class TrayTest : public BoardTest {
  protected:
    // A row of free tiles carrying `icons`, in board order.
    void StartWithIcons(const std::vector<int>& icons) {
        StartBoard(LevelTable({{1, 1}}), {RowMap(static_cast<int>(icons.size()))});
        SetIcons(icons);
        // The subscriptions are kept in members so they last beyond this call. Starting another
        // board in the same test replaces them, while the counters run on.
        onWin = map->OnWin().Subscribe([this] { ++wins; });
        onLose = map->OnLose().Subscribe([this] { ++losses; });
    }
    int wins = 0;
    int losses = 0;
    engine::Subscription onWin;
    engine::Subscription onLose;
};

TEST_F(TrayTest, NewTileStandsRightOfItsIconOrOpensAGroupAtTheEnd) {
    struct Case {
        // In the third case the second A goes to place 1 and pushes B right, C opens a group at
        // the end, and the second B goes in after the first and pushes C right, giving A, A, B, B,
        // C.
        std::vector<int> taps;
        std::vector<int> tray;
    } cases[] = {
        {{A, B, C, A}, {A, A, B, C}},
        {{A, B, C, D}, {A, B, C, D}},
        {{A, B, A, C, B}, {A, A, B, B, C}},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh board, so the one left by the case before is destroyed first.
        if (board)
            world.Destroy(board);
        StartWithIcons({A, A, A, B, B, B, C, C, C, D, D, D});
        TapIcons(c.taps);
        EXPECT_EQ(TrayIcons(), c.tray);
        for (IIconCellView* t : Tiles())
            EXPECT_TRUE(t->CanCollect());
    }
}

TEST_F(TrayTest, TripleIsRemovedOnlyAtRestAndAfterThirtyFiveHundredths) {
    StartWithIcons({A, A, A, B, B, B});
    int started = 0;
    tray->eventOnStartDestroy.AddListener([&started] { ++started; });
    // The B between the taps makes the third A go in before it, so the triple forms while B is
    // being pushed to the fourth place.
    TapIcons({A, A, B, A});
    EXPECT_EQ(TrayIcons(), (std::vector<int>{A, A, A, B}));
    EXPECT_TRUE(tray->Moving());
    EXPECT_FALSE(tray->IsDestroying()) << "no removal while tiles fly";
    ASSERT_TRUE(backend.RunUntil([&] { return tray->IsDestroying(); }, 600));
    EXPECT_FALSE(tray->Moving());
    EXPECT_EQ(started, 1);
    double removalStart = world.time.time;
    // Only the three A cells may get the trigger, and once each. B shares the tray but is not part
    // of the triple.
    for (CellInTray* cell : tray->GetListCellInTray())
        EXPECT_EQ(cell->anim->TriggerCount("Destroy"), cell->IconIndex() == A ? 1 : 0);
    EXPECT_EQ(tray->particleDestroy->particles().size(), 45u);

    // The removed cells stay in the list until their removal ends, so the fall from four icons to
    // one marks that end.
    ASSERT_TRUE(backend.RunUntil([&] { return TrayIcons().size() == 1; }, 600));
    // 0.35 seconds is 21 frames at 60 a second. The end can only be seen on a frame, hence the
    // tolerance of one frame.
    EXPECT_NEAR(world.time.time - removalStart, 0.35, 1.0 / 60 + 1e-6);
    ASSERT_TRUE(RunUntilTrayAtRest());
    // With the triple gone, B must have moved from the fourth place to the first slot.
    EXPECT_EQ(tray->GetListCellInTray()[0]->transform().position(),
              tray->slotViews[0]->transform().position());
}

TEST_F(TrayTest, FourthTileOfAnIconStays) {
    StartWithIcons({A, A, A, A, A, A, B, B, B, C, C, C});
    // The fourth A is tapped before the tiles come to rest, so the tray holds four of them when
    // the removal begins. It takes three and leaves one.
    TapIcons({A, A, B, C, A, A});
    EXPECT_EQ(TrayIcons(), (std::vector<int>{A, A, A, A, B, C}));
    ASSERT_TRUE(RunUntilTrayAtRest());
    EXPECT_EQ(TrayIcons(), (std::vector<int>{A, B, C}));
    EXPECT_EQ(wins, 0);
}

TEST_F(TrayTest, FullTrayRefusesAndWithoutATripleIsALoss) {
    StartWithIcons({A, A, A, B, B, B, C, C, C, D, D, D});
    // Two A, two B, two C and one D fill the seven places without a triple.
    TapIcons({A, A, B, B, C, C, D});
    ASSERT_TRUE(tray->IsFull());
    EXPECT_EQ(losses, 0) << "not while tiles fly";
    IconCellView* eighth = FirstShownWithIcon(D);
    TapTile(eighth);
    EXPECT_TRUE(eighth->Showing()) << "refused: the tile stays on the board";
    EXPECT_EQ(TrayIcons().size(), 7u);
    ASSERT_TRUE(RunUntilTrayAtRest());
    EXPECT_EQ(losses, 1);
    // The tray stays full and at rest for these frames, and the loss must not be reported again.
    backend.RunFrames(30);
    EXPECT_EQ(losses, 1);
}

TEST_F(TrayTest, FullTrayWithATripleIsNoLossAndRefusesDuringTheRemoval) {
    StartWithIcons({A, A, A, B, B, B, C, C, C, D, D, D});
    // The seventh tile completes the A triple, so the full tray is about to get room and is not
    // lost.
    TapIcons({A, A, B, B, C, C, A});
    ASSERT_TRUE(backend.RunUntil([&] { return tray->IsDestroying(); }, 600));
    IconCellView* next = FirstShownWithIcon(D);
    TapTile(next);
    EXPECT_TRUE(next->Showing()) << "removed tiles leave the tray only when their removal ends";
    ASSERT_TRUE(RunUntilTrayAtRest());
    EXPECT_EQ(losses, 0);
    EXPECT_EQ(TrayIcons(), (std::vector<int>{B, B, C, C}));
}

TEST_F(TrayTest, UndoFollowsAddOrderWhileRestoreLastTakesTheRightmost) {
    StartWithIcons({A, A, A, B, B, B});
    int undone = 0;
    map->onUndoDone.AddListener([&undone] { ++undone; });
    TapIcons({A, B, A});
    ASSERT_EQ(TrayIcons(), (std::vector<int>{A, A, B}));
    // Both pointers are taken before the undo, because the cell leaves the tray's list at once and
    // could not be found there afterwards.
    CellInTray* secondA = tray->GetListCellInTray()[1];
    IIconCellView* secondABoardTile = secondA->CellInBoardView();
    ASSERT_TRUE(RunUntilTrayAtRest());
    map->Undo();
    EXPECT_EQ(undone, 1) << "at once, while the tile is on its way back";
    EXPECT_EQ(TrayIcons(), (std::vector<int>{A, B}));
    EXPECT_TRUE(tray->Restoring());
    ASSERT_TRUE(backend.RunUntil([&] { return !tray->Restoring(); }, 600));
    EXPECT_TRUE(secondABoardTile->Showing());
    EXPECT_TRUE(secondABoardTile->CanCollect());

    // B is rightmost and was added before the second A, so this takes by place, where Undo takes
    // by the order of adding.
    EXPECT_TRUE(tray->RestoreLastCell());
    EXPECT_EQ(TrayIcons(), (std::vector<int>{A}));
    map->Undo();
    EXPECT_EQ(TrayIcons(), (std::vector<int>{}));
    // The tray is empty by now, so this undo only logs a warning. The count stays at 2 because
    // RestoreLastCell raises no undo event and a failed Undo raises none either.
    map->Undo();
    EXPECT_EQ(undone, 2);
    EXPECT_TRUE(log->Contains(core::LogLevel::Warning, "Cannot Find Any Cell To Restore"));
    ASSERT_TRUE(backend.RunUntil([&] { return !tray->Restoring(); }, 600));
    EXPECT_EQ(map->GetCellCount(), 6);
}

TEST_F(TrayTest, UndoTwiceReturnsByAddIndexWhateverThePlaces) {
    StartWithIcons({A, A, A, B, B, B});
    TapIcons({A, B, A});  // [A, A, B]: the last added A stands in the middle
    // The add order was A, B, A, so the first undo takes the A in the middle and the second takes
    // B, leaving the A that was tapped first.
    map->Undo();
    EXPECT_EQ(TrayIcons(), (std::vector<int>{A, B}));
    map->Undo();
    EXPECT_EQ(TrayIcons(), (std::vector<int>{A}));
}

TEST_F(TrayTest, NothingToRestoreWhileEveryTileIsBeingRemoved) {
    StartWithIcons({A, A, A});
    TapIcons({A, A, A});
    ASSERT_TRUE(backend.RunUntil([&] { return tray->IsDestroying(); }, 600));
    // The three cells are still in the list but are being removed, so neither way of restoring may
    // pick one. Each call logs its own warning, hence the count of 2.
    EXPECT_FALSE(tray->RestoreLastCell());
    EXPECT_FALSE(tray->RestoreLastAddedCell());
    EXPECT_EQ(log->Count("Cannot Find Any Cell To Restore"), 2);
}

TEST_F(TrayTest, WinOnceAfterTheLastRemoval) {
    StartWithIcons({A, A, A, B, B, B});
    // One B stays on the board, so emptying the A triple is not yet a win.
    TapIcons({A, A, A, B, B});
    ASSERT_TRUE(RunUntilTrayAtRest());
    EXPECT_EQ(wins, 0) << "a removal with tiles left on the board is no win";
    TapIcons({B});
    ASSERT_TRUE(backend.RunUntil([&] { return tray->IsDestroying(); }, 600));
    EXPECT_EQ(wins, 0) << "not before the removal ends";
    backend.RunSeconds(1);
    EXPECT_EQ(wins, 1);
    EXPECT_TRUE(log->Contains(core::LogLevel::Info, "Win"));
}

// Hiding the tray ends its removal and return tasks where they wait; what they had under way
// must not stay flagged for good.
TEST_F(TrayTest, HidingTheTrayMidTaskLeavesNoFlagSet) {
    StartWithIcons({A, A, A, B, B, B});
    TapIcons({A, A, A, B});
    ASSERT_TRUE(backend.RunUntil([&] { return tray->IsDestroying(); }, 600));
    map->Undo();  // B flies back
    ASSERT_TRUE(tray->Restoring());
    // One frame lets the return flight get under way, so that hiding the tray interrupts both a
    // removal and a return.
    backend.Step();
    tray->entity()->SetActive(false);
    EXPECT_FALSE(tray->Restoring());
    EXPECT_EQ(tray->RestoringCount(), 0);
    EXPECT_FALSE(tray->IsDestroying());
    // Six tiles were dealt and three A are in the tray, so the count of 3 includes the B whose
    // flight was cut short.
    EXPECT_EQ(map->GetCellCount(), 3) << "the tile on its way back is on the board again";
    tray->entity()->SetActive(true);
    ASSERT_TRUE(backend.RunUntil([&] { return TrayIcons().empty() && !tray->Moving(); }, 600))
        << "the triple that was going goes when the tray runs again";
    EXPECT_FALSE(tray->IsDestroying());
    TapIcons({B, B, B});
    ASSERT_TRUE(backend.RunUntil([&] { return wins > 0; }, 600));
    EXPECT_EQ(wins, 1);
}

// Undoing the three tiles left while the last triple is being removed: the board is empty
// and the tray's list too, but three tiles are on their way back.
TEST_F(TrayTest, NoWinWhileTilesFlyBackToTheBoard) {
    StartWithIcons({A, A, A, B, B, B});
    TapIcons({A, A, A, B, B});
    ASSERT_TRUE(backend.RunUntil([&] { return tray->IsDestroying(); }, 600));
    // The A triple is still in the list, so this makes six tiles in the tray and fits within the
    // seven places.
    TapIcons({B});
    backend.Step();  // the last B has left its place on the board
    // Slow flights, so the removal ends while they are still in the air.
    tray->cellMaxSpeed = tray->cellMinSpeed = 0.01f;
    // The A cells are being removed and cannot be restored, so the three undos take the three B
    // tiles.
    for (int i = 0; i < 3; ++i)
        map->Undo();
    ASSERT_EQ(tray->RestoringCount(), 3);
    ASSERT_TRUE(backend.RunUntil([&] { return !tray->IsDestroying(); }, 600));
    EXPECT_TRUE(tray->Restoring());
    EXPECT_EQ(wins, 0);
    // The flights were slowed, so the limit is ten times the usual 600 frames.
    ASSERT_TRUE(backend.RunUntil([&] { return !tray->Restoring(); }, 6000));
    EXPECT_EQ(wins, 0);
    EXPECT_EQ(map->GetCellCount(), 3);
}

}  // namespace
