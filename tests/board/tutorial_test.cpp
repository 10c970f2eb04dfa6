#include <gtest/gtest.h>

#include "board/hand_tutorial.h"
#include "board/tutorial_view.h"
#include "board_fixture.h"

using namespace GameComponents;
using board_testing::BoardTest;
using board_testing::LevelTable;
using board_testing::MapText;
using board_testing::RowMap;

namespace {

constexpr int A = 0, B = 1, C = 2, D = 3;

class TutorialTest : public BoardTest {
  protected:
    TutorialTest() { config.tutorialMaxMapIndex = 0; }

    // Level 0 plays map 1 (index 0), level 1 plays map 2 (index 1).
    void Start(const std::string& mapText, const std::vector<int>& icons, int level = 0) {
        StartBoard(LevelTable({{1, 1}, {2, 1}}), {mapText, mapText}, level);
        SetIcons(icons);
        auto views = board->GetComponentsInChildren<TutorialView>(true);
        ASSERT_EQ(views.size(), 1u);
        tutorial = views[0];
        hand = tutorial->handTutorial;
    }

    bool HandShown() const { return hand->entity()->activeSelf(); }

    // The shown tile the hand points at, or null.
    IIconCellView* Hinted() const {
        if (!HandShown())
            return nullptr;
        for (IIconCellView* t : Tiles())
            if (t->LocalPosition() == hand->entity()->transform().localPosition())
                return t;
        return nullptr;
    }

    // What a player waits for before looking for the hand again.
    void Settle() {
        ASSERT_TRUE(RunUntilTrayAtRest());
        backend.RunFrames(5);
    }

    // Steps `frames` frames; true when the hand was shown in any of them.
    bool HandShownWithin(int frames) {
        bool shown = false;
        for (int i = 0; i < frames; ++i) {
            backend.Step();
            shown = shown || HandShown();
        }
        return shown;
    }

    TutorialView* tutorial = nullptr;
    HandTutorial* hand = nullptr;
};

// Five free tiles in a row and a sixth behind the fifth.
std::string RowWithOneCovered() {
    return MapText(
        {{-300, 0, 0}, {-150, 0, 0}, {0, 0, 0}, {150, 0, 0}, {300, 0, 0}, {300, 0, 100}});
}

TEST_F(TutorialTest, FollowingTheHandLeadsThroughTheFirstTripleThenTheHandIsGone) {
    Start(RowMap(9), {C, A, B, A, C, A, B, C, B});
    auto tiles = Tiles();
    Settle();
    // The first group is the icon of the first free tile on the board.
    for (std::size_t expected : {0u, 4u, 7u}) {
        ASSERT_EQ(Hinted(), tiles[expected]) << "tile " << expected;
        EXPECT_EQ(hand->entity()->transform().position(), tiles[expected]->GetWorldPosition());
        TapTile(Hinted());
        backend.RunFrames(2);
        EXPECT_TRUE(tray->Moving());
        EXPECT_FALSE(HandShown()) << "hidden while the tile flies";
        Settle();
    }
    EXPECT_TRUE(tutorial->DoneTutorial());
    EXPECT_TRUE(tray->IsEmpty());
    EXPECT_FALSE(HandShown());
    TapIcons({A, A});
    EXPECT_FALSE(HandShownWithin(120));
}

TEST_F(TutorialTest, HandNeverShowsWhenTheMapIsPastTheLimitOrNoIconHasThreeFreeTiles) {
    struct Case {
        const char* name;
        std::string map;
        std::vector<int> icons;
        int level;
    } cases[] = {
        {"map index above the limit", RowMap(6), {A, A, A, B, B, B}, 1},
        {"at most two free tiles per icon", RowWithOneCovered(), {A, A, B, B, C, A}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (board)
            world.Destroy(board);
        Start(c.map, c.icons, c.level);
        EXPECT_FALSE(HandShownWithin(60));
        TapTile(Tiles()[0]);
        EXPECT_FALSE(HandShownWithin(120));
    }
}

TEST_F(TutorialTest, TappingAnotherIconFollowsTheTrayOrEndsWhenThatIconHasNoGroup) {
    // Another grouped icon: the hand moves to that icon's next tile.
    Start(RowMap(6), {A, B, A, B, A, B});
    Settle();
    ASSERT_EQ(Hinted(), Tiles()[0]);
    auto tiles = Tiles();
    TapTile(tiles[1]);
    Settle();
    EXPECT_EQ(Hinted(), tiles[3]);

    // An icon with only two free tiles: no target, the tutorial ends for good.
    world.Destroy(board);
    Start(RowWithOneCovered(), {A, A, A, D, D, D});
    Settle();
    tiles = Tiles();
    ASSERT_EQ(Hinted(), tiles[0]);
    TapTile(tiles[3]);
    EXPECT_FALSE(HandShownWithin(120));
    EXPECT_FALSE(tutorial->DoneTutorial());
    TapIcons({D, D});
    Settle();
    ASSERT_TRUE(tray->IsEmpty());
    EXPECT_FALSE(HandShownWithin(120));
}

TEST_F(TutorialTest, TheBoardsLookFindsTheTutorialAmongItsParts) {
    int decorated = 0;
    look.board = [&decorated](const BoardParts& parts) {
        ++decorated;
        EXPECT_NE(parts.tutorial, nullptr);
        EXPECT_NE(parts.tray, nullptr);
    };
    Start(RowMap(6), {A, A, A, B, B, B});
    EXPECT_EQ(decorated, 2) << "the template and its copy";
    Settle();
    EXPECT_EQ(Hinted(), Tiles()[0]);
}

}  // namespace
