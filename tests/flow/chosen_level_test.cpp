#include <gtest/gtest.h>

#include "flow/install.h"
#include "saved_data/install.h"
#include "saved_data/saved_data_object.h"
#include "support/engine_fixture.h"

namespace {

// A level picked on the command line is played on a value of its own; the saved level only
// ever rises, and only past where it stood.
TEST(ChosenLevel, PlaysApartFromTheSavedLevelWhichAWinRaisesOnlyPastItself) {
    struct Case {
        int saved, chosen, wonTo, savedAfter;
    } cases[] = {
        {5, 2, 3, 5},  // replaying an early level keeps the progress
        {5, 5, 6, 6},  // winning the saved level moves on
        {2, 7, 8, 8},  // a win past the saved level raises it there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "saved " << c.saved << " chosen " << c.chosen);
        engine::World world;
        engine::Installation installation(
            world, {{"storage", {{"inMemory", true}}}, {"flow", {{"chosenLevel", c.chosen}}}},
            core::AssetPaths::Default());
        const auto& data = installation.Add<Packs::SavedDataInstaller>();
        data.Value<Packs::SavedDataIntObject>(world, data.assets.progress, "LevelIndex")
            ->SetValue(c.saved);
        const auto& flow = installation.Add<GameComponents::FlowInstaller>().assets;
        EXPECT_EQ(flow.levelIndex->Value(), c.chosen);
        EXPECT_EQ(flow.savedLevelIndex->Value(), c.saved) << "choosing a level saves nothing";
        flow.levelIndex->SetValue(c.wonTo);
        EXPECT_EQ(flow.savedLevelIndex->Value(), c.savedAfter);
    }
}

}  // namespace
