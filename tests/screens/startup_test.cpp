/*
 * Covers what runs while the game starts: a loading bar that fills before the next scene
 * activates, a configuration component that sets frame rate and logging, and a marker that keeps
 * an entity alive when its scene is unloaded. The fixture registers a scene whose builder sets
 * gameBuilt, so a test can tell a loaded scene from an activated one, and lays out a bar whose
 * fill is measured as a fraction of its frame. Components are set up on inactive entities where
 * their fields must be ready before they wake.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/entity.h"
#include "engine/ui.h"
#include "screens/dont_destroy_entity.h"
#include "screens/loading_bar.h"
#include "screens/startup_config.h"
#include "screens/startup_scene_view.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace Packs;

namespace {

class StartupTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        gameScene = world.RegisterScene("Game", [this](Scene&) {
            world.CreateEntity("GameRoot");
            gameBuilt = true;
        });
        world.sceneLoadFrames = 1;  // the load reaches its activation step at once
        Entity* canvas = world.CreateEntity("Canvas");
        canvas->AddComponent<Canvas>();
        Entity* bound = world.CreateEntity("Bound", canvas);
        boundRect = bound->AddComponent<RectTransform>();
        boundRect->sizeDelta = {800, 40};
        Entity* fill = world.CreateEntity("Fill", bound);
        fillRect = fill->AddComponent<RectTransform>();
        // Both x anchors are 0 and the pivot is on the left, so the width is sizeDelta.x alone and
        // the fill grows to the right. Vertically it stretches with the frame.
        fillRect->anchorMin = {0, 0};
        fillRect->anchorMax = {0, 1};
        fillRect->pivot = {0, 0.5f};
        fillRect->sizeDelta = {800, 0};
    }
    float Fraction() const { return fillRect->size().x / boundRect->size().x; }

    int gameScene = 0;
    bool gameBuilt = false;
    RectTransform* boundRect = nullptr;
    RectTransform* fillRect = nullptr;
};

TEST_F(StartupTest, BarFillsInHalfASecondBeforeTheSceneActivates) {
    Entity* e = world.CreateEntity("Startup");
    e->SetActive(false);
    auto* bar = e->AddComponent<LoadingBar>();
    bar->innerBound = boundRect;
    bar->innerView = fillRect;
    auto* view = e->AddComponent<StartupSceneView>();
    view->loadingBar = bar;
    view->smoothSpeedLoading = 2;
    view->nextSceneBuildIndex = gameScene;
    BoundEvent<> start;
    int started = 0;
    start.AddListener([&] { ++started; });
    // The view stores the address of a local event, so start has to exist for as long as the view
    // may raise it.
    view->actionStart.push_back(&start);
    int loadedAtFrame = -1;
    view->onLoadedScene.AddListener(
        [&] { loadedAtFrame = static_cast<int>(world.time.frameCount); });
    e->SetActive(true);

    backend.Step();  // Start: bar at 0, start actions, loading begins at the end of the frame
    EXPECT_EQ(started, 1);
    // The fixture leaves the fill at its full 800, so a 0 here means that the view emptied the
    // bar.
    EXPECT_FLOAT_EQ(Fraction(), 0);
    std::vector<float> seen;
    for (int i = 0; i < 40 && loadedAtFrame < 0; ++i) {
        backend.Step();
        seen.push_back(Fraction());
    }
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]) << "never backwards";
    // The loop stops in the frame in which onLoadedScene fired, so this last sample is the bar's
    // state at that moment.
    EXPECT_FLOAT_EQ(seen.back(), 1);
    // 0.5 s of 1/60 steps at 2 bar-widths per second is 30 frames of movement.
    EXPECT_NEAR(loadedAtFrame, 32, 1);
    EXPECT_FALSE(gameBuilt) << "activation waits for the bar";
    backend.RunFrames(2);
    EXPECT_TRUE(gameBuilt);
    EXPECT_EQ(world.activeScene()->name(), "Main") << "the startup scene stays active";
    // A Ref turns false once its object is gone, so it can still be asked after the step, unlike
    // the raw pointer.
    Ref<StartupSceneView> viewRef(view);
    view->DestroyThis();
    backend.Step();
    EXPECT_FALSE(viewRef);
}

TEST_F(StartupTest, DefaultConfigSetsSixtyFramesAndTurnsLoggingOff) {
    Entity* e = world.CreateEntity("Config");
    e->SetActive(false);
    auto* config = e->AddComponent<StartupConfig>();
    BoundEvent<> init;
    int inits = 0;
    init.AddListener([&] { ++inits; });
    // The empty entry comes first: it must be skipped without keeping the event after it from
    // being raised.
    config->onInit = {nullptr, &init};
    e->SetActive(true);
    // No frame is stepped before these checks, so the settings must take effect within
    // SetActive(true).
    EXPECT_EQ(world.application.targetFrameRate, 60);
    EXPECT_EQ(world.application.vSyncCount, 0);
    EXPECT_FALSE(core::Log::Enabled());
    EXPECT_EQ(inits, 1);
    // The switch is global and outlives the test; left off, it would silence the log for tests
    // that run later in the same process.
    core::Log::SetEnabled(true);
}

TEST_F(StartupTest, MarkedEntitySurvivesUnloadingItsScene) {
    Ref<Entity> keep(world.CreateEntity("Keep"));
    keep->AddComponent<DontDestroyEntity>();
    Ref<Entity> gone(world.CreateEntity("Gone"));
    backend.Step();
    world.UnloadSceneAsync(world.activeScene());
    backend.Step();
    EXPECT_TRUE(keep);
    EXPECT_FALSE(gone);
}

}  // namespace
