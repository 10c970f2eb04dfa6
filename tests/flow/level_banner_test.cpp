#include <gtest/gtest.h>

#include "flow/level_banner.h"
#include "flow_fixture.h"

using namespace GameComponents;
using board_testing::FlowTest;
using board_testing::LevelTable;
using board_testing::RowMap;

namespace {

class LevelBannerTest : public FlowTest {
  protected:
    LevelBanner* MakeBanner() {
        engine::Entity* holder = world.CreateEntity("LevelBanner");
        auto* banner = holder->AddComponent<LevelBanner>();
        banner->levelGenerator = generatorSlot;
        banner->banner = world.CreateEntity("Banner", holder);
        banner->banner->SetActive(false);
        return banner;
    }
};

// However far apart the frames come (a loaded machine stalls the game between them), the
// banner is whole in some frame before it hides, and it does hide; while it shows, each
// frame asks for the next, so a loop that sleeps when nothing changes (the banner held
// whole) does not wake past its fade.
TEST_F(LevelBannerTest, IsWholeInSomeFrameHoweverLateFramesCome) {
    BuildTemplates(LevelTable({{1, 1}}), {RowMap(3)});
    LevelBanner* banner = MakeBanner();
    StartGenerator();
    ASSERT_TRUE(banner->shown());
    const float frameSeconds[] = {1.0f / 60, 0.25f, 0.6f, 0.8f, 2.0f};
    for (float seconds : frameSeconds) {
        SCOPED_TRACE(seconds);
        generator->NextLevel();
        int frames = 0, whole = 0, unasked = 0;
        bool everShown = false;
        world.TakeFrameRequest();
        while (frames < 200) {
            world.Step(seconds, seconds);
            ++frames;
            const bool asked = world.TakeFrameRequest();
            everShown = everShown || banner->shown();
            whole += banner->whole() ? 1 : 0;
            unasked += banner->shown() && !asked ? 1 : 0;
            if (everShown && !banner->shown()) {
                EXPECT_FALSE(asked) << "a hidden banner keeps the loop awake";
                break;
            }
        }
        EXPECT_TRUE(everShown);
        EXPECT_GE(whole, 1) << "drawn whole in no frame";
        EXPECT_EQ(unasked, 0) << "a frame while shown let the loop sleep";
        EXPECT_FALSE(banner->shown()) << "still up after " << frames << " frames";
        EXPECT_FALSE(banner->banner->activeSelf());
    }
}

}  // namespace
