/*
 * Plays numbered levels with a greedy or a random bot and checks what each outcome reports:
 * whether it was won, its taps against its tiles, and how many undos, shuffles and continues were
 * spent. Options fills in the settings, Load must succeed before the first Play, and one loaded
 * simulator then plays several levels in turn.
 */
#include "app/sim/level_simulator.h"
#include "core/asset_paths.h"

#include <gtest/gtest.h>

#include "board/bottom_tray_view.h"

namespace {

using app::sim::BotKind;
using app::sim::HelpsMode;
using app::sim::LevelSimulator;
using app::sim::SimOptions;

SimOptions Options(BotKind bot, HelpsMode helps, unsigned seed = 5) {
    SimOptions o;
    o.bot = bot;
    o.helps = helps;
    o.seed = seed;
    o.assetsDir = core::AssetPaths::Default().root;
    return o;
}

TEST(LevelSimulator, TapsGoThroughTheBoardAndEveryTileEndsInATriple) {
    LevelSimulator sim(Options(BotKind::Greedy, HelpsMode::None));
    std::string error;
    ASSERT_TRUE(sim.Load(error)) << error;
    app::sim::LevelOutcome outcome = sim.Play(5);
    EXPECT_TRUE(outcome.won);
    EXPECT_EQ(outcome.map, 5);
    EXPECT_EQ(outcome.taps, outcome.tiles) << "every tap collected one tile";
    EXPECT_EQ(outcome.undos + outcome.shuffles + outcome.continues, 0);
}

TEST(LevelSimulator, ALosingBotSpendsItsHelpsBeforeItGivesUp) {
    SimOptions options = Options(BotKind::Random, HelpsMode::All);
    LevelSimulator sim(options);
    std::string error;
    ASSERT_TRUE(sim.Load(error)) << error;
    int lost = 0;
    for (int level = 8; level <= 14; ++level) {
        app::sim::LevelOutcome o = sim.Play(level);
        EXPECT_LE(o.undos, options.budget.undos);
        EXPECT_LE(o.shuffles, options.budget.shuffles);
        // A won level may leave helps unspent, so it is held to the upper bounds alone.
        if (o.won)
            continue;
        ++lost;
        EXPECT_EQ(o.continues, 1) << "level " << level;
        EXPECT_EQ(o.undos, options.budget.undos) << "level " << level;
        EXPECT_EQ(o.shuffles, options.budget.shuffles) << "level " << level;
    }
    // Without a single loss the exact counts above would never have been checked.
    EXPECT_GT(lost, 0) << "a random player loses some of these";
}

TEST(LevelSimulator, UndoOnlyNeverShufflesOrContinues) {
    LevelSimulator sim(Options(BotKind::Random, HelpsMode::Undo));
    std::string error;
    ASSERT_TRUE(sim.Load(error)) << error;
    for (int level = 8; level <= 12; ++level) {
        app::sim::LevelOutcome o = sim.Play(level);
        EXPECT_EQ(o.shuffles + o.continues, 0);
        if (!o.won) {
            // A plain 3, where the test above reads options.budget: a changed undo budget must be
            // followed here by hand.
            EXPECT_EQ(o.undos, 3);
        }
    }
}

}  // namespace
