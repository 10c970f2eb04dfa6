/*
 * Runs the level generator and its popups together on small boards. Each test builds templates,
 * may set levelIndex first, starts the generator and then drives it through next, previous, taps
 * or popup buttons, after which it reads the stored index and the live board. The stored index may
 * leave the table's range while the row played stays inside it, so the two are checked apart.
 */
#include <gtest/gtest.h>

#include "flow_fixture.h"

using namespace GameComponents;
using board_testing::FlowTest;
using board_testing::LevelTable;
using board_testing::RowMap;

namespace {

// Three rows over two maps: rows 0 and 2 play the three-tile map, row 1 the six-tile one.
class LevelFlowTest : public FlowTest {
  protected:
    void Build(int templateCount = 2) {
        BuildTemplates(LevelTable({{1, 1}, {2, 2}, {1, 1}}), {RowMap(3), RowMap(6)}, templateCount);
    }
    // The row the live board plays (1-based id) and the template it was copied from.
    int PlayedRow() const { return map->CurrentLevelConfig().id; }
    std::string Template() const { return map->entity()->name; }
};

TEST_F(LevelFlowTest, FreshInstallBuildsRowZeroFromTemplateZeroBeforeTheFirstFrame) {
    Build();
    StartGenerator();
    EXPECT_EQ(generatorSlot->Instance(), generator);
    ASSERT_NE(generator->CurrentMap(), nullptr);
    EXPECT_EQ(generated, 1);
    EXPECT_EQ(PlayedRow(), 1);
    EXPECT_EQ(Template(), "Board0");
    EXPECT_EQ(map->entity()->parent(), generatorEntity);
    EXPECT_EQ(map->GetCellCount(), 3);
    EXPECT_TRUE(log->Contains(core::LogLevel::Info, "Init For LevelIndex:0"));
}

TEST_F(LevelFlowTest, LevelIndexMovesAndTheReadersClampTheRow) {
    struct Case {
        const char* name;
        int start;
        bool next;
        int storedIndex;
        int playedRow;
        const char* templ;
    };
    // Indexes count from 0 and playedRow from 1. Stored index 3 is past the last row, so row 2
    // with id 3 is played. Its template is Board1, while row 2 modulo two templates would give
    // Board0: the template does not follow from the clamped row that way.
    const Case cases[] = {
        {"next from row 0", 0, true, 1, 2, "Board1"},
        {"next past the table replays the last row", 2, true, 3, 3, "Board1"},
        {"previous at 0 stores -1 and plays row 0", 0, false, -1, 1, "Board0"},
    };
    Build();
    StartGenerator();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        levelIndex->SetValue(c.start);
        // Read after the index is set, so it is the board that the call below has to replace.
        MapView* before = generator->CurrentMap();
        c.next ? generator->NextLevel() : generator->PreviousLevel();
        EXPECT_EQ(levelIndex->Value(), c.storedIndex);
        EXPECT_EQ(PlayedRow(), c.playedRow);
        EXPECT_EQ(Template(), c.templ);
        EXPECT_NE(generator->CurrentMap(), before);
        EXPECT_TRUE(engine::IsNullOrDestroyed(before)) << "the old board leaves play at once";
    }
    EXPECT_EQ(generator->entity()->children().size(), 1u) << "one board at a time";
}

TEST_F(LevelFlowTest, SingleTemplateServesEveryLevel) {
    Build(1);
    // Set before the start, so the first board is already row 1: id 2, with six tiles.
    levelIndex->SetValue(1);
    StartGenerator();
    EXPECT_EQ(Template(), "Board0");
    EXPECT_EQ(PlayedRow(), 2);
    EXPECT_EQ(map->GetCellCount(), 6);
}

TEST_F(LevelFlowTest, WinOpensLevelCompletedWithThreeStarsAndKeepsTheIndex) {
    Build();
    StartGenerator();
    // The win adds the current score to the total: 100 + 40 = 140.
    currentScore->SetValue(40);
    totalScore->SetValue(100);
    WinByTaps();
    ASSERT_TRUE(backend.RunUntil([&] { return completed->Showing(); }, 60));
    EXPECT_EQ(wonLevels, (std::vector<int>{0}));
    EXPECT_TRUE(log->Contains(core::LogLevel::Info, "Win"));
    EXPECT_FALSE(gameOver->Showing());
    EXPECT_EQ(levelIndex->Value(), 0) << "a game closed now resumes at the level just won";
    EXPECT_EQ(totalScore->Value(), 140);
    // With both star delays at 0.1 second, half a second leaves time for all three to light.
    backend.RunSeconds(0.5f);
    EXPECT_EQ(Lit(stars), (std::vector<bool>{true, true, true}));

    completed->Next();
    EXPECT_EQ(levelIndex->Value(), 1);
    EXPECT_EQ(PlayedRow(), 2);
    EXPECT_FALSE(completed->Showing());
}

TEST_F(LevelFlowTest, LossOpensGameOverWithContinueOffered) {
    BuildTemplates(LevelTable({{1, 4}}), {RowMap(12)});
    StartGenerator();
    LoseByTaps();
    EXPECT_EQ(lostLevels, (std::vector<int>{0}));
    EXPECT_TRUE(gameOver->Showing());
    EXPECT_FALSE(completed->Showing());
    EXPECT_TRUE(buttonRevive->activeSelf());
    EXPECT_TRUE(log->Contains(core::LogLevel::Info, "OpenGameOver"));
}

TEST_F(LevelFlowTest, EveryReplayButtonRebuildsTheSameLevelFromScratch) {
    // Two rows, so that index 1 is a real row and a replay that fell back to 0 would show.
    BuildTemplates(LevelTable({{1, 4}, {1, 4}}), {RowMap(12)});
    levelIndex->SetValue(1);
    StartGenerator();
    struct Case {
        const char* name;
        Packs::Popup* popup;
        std::function<void()> replay;
    };
    const Case cases[] = {
        {"game over", gameOver, [this] { gameOver->Replay(); }},
        {"level completed", completed, [this] { completed->Replay(); }},
        {"pause", pause, [this] { pause->Replay(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One tile goes to the tray and the revived flag is set, so the old board differs from a
        // fresh one in the things checked below.
        TapIcons({map->FindAllIconCellView(false).front()->IconIndex()});
        assets.revived->SetValue(true);
        c.popup->Open();
        // map is a fixture member that follows the live board, so its old value has to be saved
        // before the replay.
        MapView* before = map;
        c.replay();
        EXPECT_TRUE(engine::IsNullOrDestroyed(before));
        EXPECT_NE(map, before);
        EXPECT_EQ(map->GetCellCount(), 12) << "every tile back on the new board";
        EXPECT_TRUE(tray->GetListCellInTray().empty());
        EXPECT_FALSE(assets.revived->Value());
        EXPECT_EQ(levelIndex->Value(), 1);
        EXPECT_FALSE(c.popup->Showing());
        backend.Step();
    }
}

TEST_F(LevelFlowTest, ContinueRevivesOnceThenTheNextLossOffersOnlyReplay) {
    BuildTemplates(LevelTable({{1, 4}}), {RowMap(12)});
    StartGenerator();
    int continues = 0;
    gameOver->onTriggerContinue.AddListener([&continues] { ++continues; });
    LoseByTaps();
    ASSERT_TRUE(gameOver->Showing());

    gameOver->Continue();
    EXPECT_EQ(continues, 1);
    EXPECT_FALSE(gameOver->Showing());
    EXPECT_FALSE(assets.revived->Value()) << "set by the board once the continue is done";
    ASSERT_TRUE(backend.RunUntil([&] { return assets.revived->Value(); }, 600));
    // All twelve tiles count again after the continue, which the second LoseByTaps needs since it
    // sets twelve icons.
    EXPECT_EQ(map->GetCellCount(), 12);

    // This loss comes with the revived flag already on, and that keeps the revive button hidden.
    LoseByTaps();
    EXPECT_EQ(lostLevels.size(), 2u);
    ASSERT_TRUE(gameOver->Showing());
    EXPECT_FALSE(buttonRevive->activeSelf());
}

}  // namespace
