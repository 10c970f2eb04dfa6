/*
 * Checks the helps a player can use during a level: continue, undo and shuffle. Each test deals a
 * row of tiles with known icons, moves some to the tray by tapping, starts a help and steps frames
 * until it is done. Results are read from the icons on the board and in the tray, from the revived
 * flag and from the log. A continue empties the tray back onto the board, ends with a shuffle and
 * then sets the flag.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "board/map_user_help_extension.h"
#include "board_fixture.h"

using namespace GameComponents;
using board_testing::BoardTest;
using board_testing::LevelTable;
using board_testing::RowMap;

namespace {

constexpr int A = 0, B = 1, C = 2;

class HelpsTest : public BoardTest {
  protected:
    // One tile is laid out per icon. The icons are set after the start, in place of those the
    // board dealt, so a test knows how many of each there are.
    void StartWithIcons(const std::vector<int>& icons) {
        StartBoard(LevelTable({{1, 1}}), {RowMap(static_cast<int>(icons.size()))});
        SetIcons(icons);
    }
    // The icon whose picture a tray tile shows.
    int PictureIcon(const CellInTray* cell) const {
        // Compares the drawn rectangle with those of the first 16 icons instead of asking for
        // IconIndex, so a tile that counts as one icon but shows another is found out. A rectangle
        // that matches none gives -1.
        engine::Vec4 shown = cell->meshRenderer->propertyBlock().GetVector("_MinMax");
        for (int i = 0; i < 16; ++i)
            if (assets.iconManager->GetCurrentIconStore()->GetIconByIndex(i)->UvMinMax() == shown)
                return i;
        return -1;
    }
    std::vector<int> BoardIcons() const {
        std::vector<int> out;
        for (IIconCellView* t : Tiles())
            out.push_back(t->IconIndex());
        // Sorted, so that comparisons look at how many tiles each icon has and not at where they
        // lie.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(HelpsTest, ContinueReturnsTilesRightToLeftThenShufflesOnce) {
    StartWithIcons({A, A, A, B, B, B, C, C, C});
    TapIcons({A, B, C});
    ASSERT_TRUE(RunUntilTrayAtRest());
    int shuffles = 0;
    map->onShuffleDone.AddListener([&shuffles] { ++shuffles; });
    assets.revived->SetValue(false);

    struct Left {
        int icon;
        double at;
    };
    std::vector<Left> left;
    std::vector<int> before = TrayIcons();
    double start = world.time.time;
    map->ReviveGame();
    double landed = -1;
    while (!assets.revived->Value() && world.time.time - start < 10) {
        backend.Step();
        std::vector<int> now = TrayIcons();
        // The last icon of the previous frame is noted as the one that left. A wrong order still
        // shows: if A left first, the tray would be B, C and the second entry would be C again
        // instead of B. Two leaving in one frame would give fewer than three entries.
        if (now.size() < before.size())
            left.push_back({before.back(), world.time.time - start});
        before = now;
        // Notes the first frame with all nine tiles back on the board and the tray done restoring;
        // the flag must follow at least half a second later.
        if (landed < 0 && map->GetCellCount() == 9 && !tray->Restoring())
            landed = world.time.time;
    }
    ASSERT_TRUE(assets.revived->Value());
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0].icon, C);
    EXPECT_EQ(left[1].icon, B);
    EXPECT_EQ(left[2].icon, A);
    // The first tile leaves after 0.35 s and the next ones 0.1 s apart, give or take the frames in
    // which the loop can notice it.
    EXPECT_NEAR(left[0].at, 0.35, 2.0 / 60);
    EXPECT_NEAR(left[1].at - left[0].at, 0.1, 1.5 / 60);
    EXPECT_NEAR(left[2].at - left[1].at, 0.1, 1.5 / 60);
    EXPECT_EQ(shuffles, 1);
    EXPECT_TRUE(log->Contains(core::LogLevel::Warning, "Shuffled!"));
    EXPECT_GE(world.time.time - landed, 0.5);
    EXPECT_FALSE(map->Reviving());
    EXPECT_EQ(BoardIcons(), (std::vector<int>{A, A, A, B, B, B, C, C, C}));
    for (IIconCellView* t : Tiles())
        EXPECT_TRUE(t->CanCollect());
}

TEST_F(HelpsTest, SecondContinueDuringOneIsRefused) {
    StartWithIcons({A, A, A, B, B, B});
    TapIcons({A, B});
    ASSERT_TRUE(RunUntilTrayAtRest());
    map->ReviveGame();
    // At 0.4 s the first tile has left (0.35 s) and the second has not (0.45 s), so the second
    // call arrives in the middle of the return.
    backend.RunSeconds(0.4f);
    ASSERT_TRUE(map->Reviving());
    map->ReviveGame();
    EXPECT_EQ(log->Count("Cannot Call Revive Game While Reviving!"), 1);
    ASSERT_TRUE(backend.RunUntil([&] { return !map->Reviving(); }, 600));
    EXPECT_TRUE(assets.revived->Value());
    EXPECT_TRUE(tray->IsEmpty());
}

TEST_F(HelpsTest, ContinueWaitsForARunningRemoval) {
    StartWithIcons({A, A, A, B, B, B});
    // The last A completes a triple with B still in the tray, and the continue is asked for while
    // that triple is being removed. Of six tiles three remain: two B never tapped and the one
    // returned.
    TapIcons({A, A, B, A});
    ASSERT_TRUE(backend.RunUntil([&] { return tray->IsDestroying(); }, 600));
    map->ReviveGame();
    ASSERT_TRUE(backend.RunUntil([&] { return assets.revived->Value(); }, 600));
    EXPECT_EQ(map->GetCellCount(), 3) << "the removed triple stays removed; B came back";
    EXPECT_TRUE(tray->IsEmpty());
}

TEST_F(HelpsTest, ShuffleKeepsEveryIconsCountOnTheBoard) {
    StartWithIcons({A, A, A, B, C, C});
    TapIcons({C, C});
    std::vector<int> trayBefore = TrayIcons();
    // Taken after the taps, so the list holds just the four tiles still on the board.
    std::vector<engine::Vec3> places;
    for (IIconCellView* t : Tiles())
        places.push_back(t->LocalPosition());
    bool called = false;
    assets.helpInstance->Shuffle();  // the button's road: instance slot -> extension -> board
    // Asked for before a frame has passed since the first request; its callback must still be
    // called.
    map->ShuffleBoard([&called] { called = true; });
    ASSERT_TRUE(backend.RunUntil([&] { return called; }, 600));
    backend.RunFrames(2);
    EXPECT_EQ(BoardIcons(), (std::vector<int>{A, A, A, B}));
    EXPECT_EQ(TrayIcons(), trayBefore);
    auto tiles = Tiles();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i]->LocalPosition(), places[i]);
        EXPECT_FLOAT_EQ(tiles[i]->Transform().localScale().x, config.shuffleCurve.Evaluate(1));
    }
}

TEST_F(HelpsTest, HelpSlotReachesTheLatestBoardAndGoesQuietWhenItIsGone) {
    StartWithIcons({A, A, A});
    ASSERT_NE(assets.helpInstance->Instance(), nullptr);
    EXPECT_EQ(assets.helpInstance->Instance()->mapView, map);
    TapIcons({A});
    ASSERT_TRUE(RunUntilTrayAtRest());
    assets.helpInstance->Undo();
    EXPECT_TRUE(tray->IsEmpty());
    world.Destroy(board);
    backend.Step();
    EXPECT_EQ(assets.helpInstance->Instance(), nullptr);
    // With no board behind the slot, both calls must simply do nothing.
    assets.helpInstance->Undo();
    assets.helpInstance->Shuffle();
}

TEST_F(HelpsTest, StartUpClearsTheContinueFlag) {
    assets.revived = MakeRevived();
    // Set before the board exists, so a false afterwards can come only from the start.
    assets.revived->SetValue(true);
    StartWithIcons({A, A, A});
    EXPECT_FALSE(assets.revived->Value());
}

// A tile tapped while a shuffle is under way flies with the icon it shows, and the deal is
// made from the tiles still on the board: the shuffle started as a help and as the last step
// of a continue.
TEST_F(HelpsTest, TileTakenDuringAShuffleKeepsItsIconAndTheDealKeepsTheBoardsCounts) {
    for (bool fromContinue : {false, true}) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(testing::Message() << "continue " << fromContinue << " seed " << seed);
            if (board)
                world.Destroy(board);
            // Fixed seeds give several different deals that can be repeated.
            core::Random::Seed(seed);
            StartWithIcons({A, A, A, B, B, B, C, C, C});
            if (fromContinue) {
                // The continue needs a tile in the tray to bring back. It is home again before the
                // shuffle starts, so the tray later holds just the B taken.
                TapIcons({A});
                ASSERT_TRUE(RunUntilTrayAtRest());
                map->ReviveGame();
                // The continue's shuffle has begun once the tiles start shrinking.
                ASSERT_TRUE(backend.RunUntil(
                    [&] { return Tiles().front()->Transform().localScale().x < 1; }, 600));
            } else {
                map->ShuffleBoard(nullptr);
                backend.Step();
            }
            IconCellView* taken = FirstShownWithIcon(B);
            TapTile(taken);
            ASSERT_EQ(TrayIcons(), (std::vector<int>{B}));
            ASSERT_TRUE(backend.RunUntil([&] { return log->Contains("Shuffled!"); }, 600));
            // Without this, the next round's wait for "Shuffled!" would be met at once by this
            // round's message.
            log->Clear();
            ASSERT_TRUE(RunUntilTrayAtRest());
            CellInTray* cell = tray->GetListCellInTray().front();
            EXPECT_EQ(cell->IconIndex(), B);
            EXPECT_EQ(PictureIcon(cell), B) << "the tray tile shows the icon it counts as";
            EXPECT_EQ(BoardIcons(), (std::vector<int>{A, A, A, B, B, C, C, C}));
            EXPECT_FLOAT_EQ(taken->Transform().localScale().x, config.shuffleCurve.Evaluate(1))
                << "a tile the shuffle shrank comes back at its size";
            TapIcons({B, B});
            ASSERT_TRUE(backend.RunUntil([&] { return TrayIcons().empty(); }, 600))
                << "three B clear";
        }
    }
}

}  // namespace
