/*
 * Covers scene loading and unloading, then the layout and pointer handling of the interface. The
 * scene tests register builder functions and step the backend until a load or an unload takes
 * effect. The interface tests build a canvas with rectangles under it, then check the screen
 * rectangles or send presses through the backend and count clicks.
 */
#include <gtest/gtest.h>

#include "engine/entity.h"
#include "engine/ui.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

using SceneTest = testing_support::EngineTest;

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    int built = 0;
    int game = world.RegisterScene("Game", [&](Scene&) {
        ++built;
        world.CreateEntity("InGame");
    });
    world.sceneLoadFrames = 3;
    auto load = world.LoadSceneAsync(game);
    load->allowSceneActivation = false;
    // Ten frames are well past the three the load needs, so it is the flag that holds it at 0.9.
    // The builder has not run by then; it runs in the Step after the flag is set.
    backend.RunFrames(10);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(built, 0);
    load->allowSceneActivation = true;
    backend.Step();
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1);
    ASSERT_EQ(built, 1);
    ASSERT_NE(load->scene(), nullptr);
    EXPECT_EQ(load->scene()->GetRootEntities().size(), 1u) << "the builder's entities land in it";
}

TEST_F(SceneTest, UnloadingTheActiveSceneKeepsMarkedEntitiesAndMovesTheActiveScene) {
    Scene* first = world.CreateScene("First");
    world.SetActiveScene(first);
    Ref<Entity> kept(world.CreateEntity("Kept"));
    Ref<Entity> gone(world.CreateEntity("Gone"));
    world.DontDestroyOnLoad(kept.Get());
    int second = world.RegisterScene("Second", [&](Scene&) { world.CreateEntity("Other"); });
    world.LoadScene(second);
    // Makes First active again, so that the unload takes away the active scene and the world has
    // to move on to Second.
    world.SetActiveScene(first);
    world.UnloadSceneAsync(first);
    backend.Step();
    EXPECT_TRUE(kept);
    EXPECT_FALSE(gone);
    ASSERT_NE(world.activeScene(), nullptr);
    EXPECT_EQ(world.activeScene()->name(), "Second");
}

class Clicks : public Component, public IPointerClickHandler {
  public:
    int clicks = 0;
    void OnPointerClick(const PointerEventData&) override { ++clicks; }
};

TEST_F(SceneTest, RectanglesFollowAnchorsPivotAndCanvasScale) {
    world.screen = {540, 960, {0, 0, 540, 960}};  // half the reference: scale 0.5
    Entity* canvasEntity = world.CreateEntity("Canvas");
    auto* canvas = canvasEntity->AddComponent<Canvas>();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    Entity* band = world.CreateEntity("Band", canvasEntity);
    auto* bandRect = band->AddComponent<RectTransform>();
    // The band takes the top tenth of the canvas: 0.1 * 960 = 96 pixels, from 864 to 960, with its
    // middle at 912.
    bandRect->anchorMin = {0, 0.9f};
    bandRect->anchorMax = {1, 1};
    bandRect->sizeDelta = {0, 0};
    Entity* button = world.CreateEntity("Button", band);
    auto* buttonRect = button->AddComponent<RectTransform>();
    // Anchor and pivot both sit at the left edge, halfway up, so the button starts 20 units from
    // the band's left and is centred on its height. At scale 0.5 that gives x = 10 and width = 50.
    buttonRect->anchorMin = buttonRect->anchorMax = {0, 0.5f};
    buttonRect->pivot = {0, 0.5f};
    buttonRect->sizeDelta = {100, 100};
    buttonRect->anchoredPosition = {20, 0};
    // Called directly because no frame is stepped here; ScreenRect is read right after it.
    canvas->Layout();
    Rect r = buttonRect->ScreenRect();
    EXPECT_FLOAT_EQ(r.x, 10);
    EXPECT_FLOAT_EQ(r.width, 50);
    EXPECT_FLOAT_EQ(r.y + r.height / 2, 960 - 48);  // the band's middle, in screen pixels
    Rect b = bandRect->ScreenRect();
    EXPECT_FLOAT_EQ(b.height, 96);
}

TEST_F(SceneTest, PressOnInterfaceIsReportedAndClickNeedsReleaseOnTheSameElement) {
    world.screen = {1080, 1920, {0, 0, 1080, 1920}};
    world.CreateEntity("Events")->AddComponent<EventSystem>();
    Entity* canvasEntity = world.CreateEntity("Canvas");
    canvasEntity->AddComponent<Canvas>();
    Entity* button = world.CreateEntity("Button", canvasEntity);
    auto* rt = button->AddComponent<RectTransform>();
    // Covers x 440 to 640 and y 910 to 1010, so 540, 960 and 545, 965 hit the button while 10, 10
    // misses it.
    rt->sizeDelta = {200, 100};  // centred on the screen
    button->AddComponent<Image>();
    auto* clicks = button->AddComponent<Clicks>();
    backend.Step();
    world.input.Move({540, 960});
    EXPECT_TRUE(world.input.IsPointerOverUi());
    world.input.Move({10, 10});
    EXPECT_FALSE(world.input.IsPointerOverUi());

    backend.Press({540, 960});
    backend.Release({545, 965});
    EXPECT_EQ(clicks->clicks, 1);
    backend.Press({540, 960});
    backend.Release({10, 10});
    EXPECT_EQ(clicks->clicks, 1) << "released elsewhere: no click";
}

}  // namespace
