/*
 * Checks how the camera frames a board between two interface markers, and two effects, a camera
 * shake and a particle burst. The fixture's markers keep 20% of the screen height below the board
 * and 10% above it. The fitting tests pass board bounds to Init, or move a marker, and read the
 * result from the orthographic size and the camera's position.
 */
#include <gtest/gtest.h>

#include "board/camera_shake.h"
#include "board/map_camera_view.h"
#include "board/particle_destroy.h"
#include "board/ui_viewport_anchor.h"
#include "board_fixture.h"
#include "engine/ui.h"

using namespace GameComponents;

namespace {

class CameraFitTest : public testing_support::EngineTest {
  protected:
    CameraFitTest() {
        world.screen = {500, 1000, {0, 0, 500, 1000}};  // aspect 0.5
        engine::Entity* e = world.CreateEntity("cam");
        // The entity stays inactive until the camera and both markers are assigned, so the view is
        // complete when it is enabled.
        e->SetActive(false);
        view = e->AddComponent<MapCameraView>();
        view->cam = e->AddComponent<engine::Camera>();
        topOfBot = world.CreateAsset<UiViewPortAnchorInstance>("topOfBot");
        botOfTop = world.CreateAsset<UiViewPortAnchorInstance>("botOfTop");
        topOfBot->viewPort = {0.5f, 0.2f};
        botOfTop->viewPort = {0.5f, 0.9f};
        view->topOfBot = topOfBot;
        view->botOfTop = botOfTop;
        e->SetActive(true);
    }
    MapCameraView* view;
    UiViewPortAnchorInstance* topOfBot;
    UiViewPortAnchorInstance* botOfTop;
};

// Width case: 8 units across at aspect 0.5 make the view 16 high, and its free band of 0.7 * 16 =
// 11.2 holds the board's 6. Height case: 4 units across would leave a band of 5.6 for a board 12
// high, so the height decides: 12 / 0.7 = 120 / 7, half of which is the size.
TEST_F(CameraFitTest, FitsForWidthOrHeight) {
    struct Case {
        engine::Vec2 min, max;
        const char* which;
        float size;
        float spaceBot, spaceTop;
    } cases[] = {
        {{-4, -3}, {4, 3}, "For Width", 8, 3.2f, 1.6f},
        {{-2, -6}, {2, 6}, "For Height", 60.0f / 7, 120.0f / 7 * 0.2f, 120.0f / 7 * 0.1f},
    };
    for (const Case& c : cases) {
        log->Clear();
        view->Init(c.min, c.max);
        EXPECT_TRUE(log->Contains(core::LogLevel::Warning, c.which));
        EXPECT_NEAR(view->Cam()->orthographicSize(), c.size, 1e-4f);
        // The larger space at the bottom moves the camera down, by 0.8 in the first case, which
        // centres the board in the free band.
        float offsetY = (c.spaceBot - c.spaceTop) / 2;
        EXPECT_NEAR(view->Cam()->transform().localPosition().y, -offsetY, 1e-4f);
        EXPECT_FLOAT_EQ(view->Cam()->transform().localPosition().z, -10);
        EXPECT_NEAR(view->PaddingBotPercent(), 0.2f, 1e-6f);
        EXPECT_NEAR(view->PaddingTopPercent(), 0.1f, 1e-6f);
    }
    EXPECT_TRUE(log->Contains(core::LogLevel::Warning,
                              "SpaceBot:3.4285715; SpaceTop:1.7142861; OffsetY:0.8571427"));
}

TEST_F(CameraFitTest, PaddingAndMinWidthWidenTheFramedBoard) {
    // minWidth applies before the padding: 6 becomes 8, then 0.5 on each side gives 9. The other
    // order would give 8.
    view->padding = {1, 0.5f, 0, 0.5f};
    view->minWidth = 8;
    view->Init({-3, -2}, {3, 2});                               // 6 wide -> 8, padded 9 x 5
    EXPECT_NEAR(view->Cam()->orthographicSize(), 9.0f, 1e-5f);  // vw = 18
    // Centre of the padded bounds y = 0.5, minus (3.6 - 1.8 + 0 - 1) / 2.
    EXPECT_NEAR(view->Cam()->transform().localPosition().y, 0.5f - 0.4f, 1e-5f);
    // Min and Max are the corners of the camera's view, not of the board.
    EXPECT_NEAR(view->Min().x, -4.5f, 1e-5f);
    EXPECT_NEAR(view->Max().y, 0.1f + 9, 1e-5f);
}

TEST_F(CameraFitTest, MovingAMarkerRefits) {
    view->Init({-2, -6}, {2, 6});
    float before = view->Cam()->orthographicSize();
    engine::Entity* canvas = world.CreateEntity("canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::Entity* marker = world.CreateEntity("marker", canvas);
    marker->SetActive(false);
    marker->AddComponent<UiViewPortAnchor>()->instanceObject = topOfBot;
    marker->transform().SetPosition({250, 300, 0});
    marker->SetActive(true);
    EXPECT_NEAR(topOfBot->ViewPort().y, 0.3f, 1e-6f);
    // The band is now 0.9 - 0.3 = 0.6, so the view is 20 high, without a second Init.
    EXPECT_NEAR(view->Cam()->orthographicSize(), 12.0f / 0.6f / 2, 1e-4f);
    EXPECT_NE(view->Cam()->orthographicSize(), before);
    log->Clear();
    backend.Step();
    EXPECT_FALSE(log->Contains("Changed!")) << "a marker that did not move stays quiet";
    marker->transform().SetPosition({250, 200, 0});
    backend.Step();
    EXPECT_NEAR(view->Cam()->orthographicSize(), before, 1e-4f);
}

TEST_F(CameraFitTest, ShakeRunsItsCountOfFramesAndReturnsHome) {
    engine::Entity* e = world.CreateEntity("shaker");
    e->transform().SetLocalPosition({1, 2, -10});
    auto* slot = world.CreateAsset<CameraShakeInstance>("shake");
    e->SetActive(false);
    auto* shake = e->AddComponent<CameraShake>();
    shake->instanceObject = slot;
    shake->shakeDistance = 0.5f;
    shake->shakeCount = 10;
    shake->shakeTime = 0.5f;
    e->SetActive(true);
    slot->Shake();
    // The slot has already started the shake, so this second start must be refused and must not
    // lengthen it.
    shake->StartShake();
    EXPECT_TRUE(log->Contains(core::LogLevel::Error, "Cannot Shake While Shaking"));
    int frames = 0;
    // The limit of 100 frames ends the loop if the shake never stops.
    while (shake->Shaking() && frames < 100) {
        EXPECT_LE(std::abs(e->transform().position().x - 1), 0.5f);
        backend.Step();
        ++frames;
    }
    EXPECT_GE(frames, 10);
    EXPECT_LE(frames, 11);
    EXPECT_EQ(e->transform().position(), (engine::Vec3{1, 2, -10}));
}

TEST_F(CameraFitTest, BurstVelocitiesLieInTheirRanges) {
    engine::Entity* e = world.CreateEntity("burst");
    auto* burst = e->AddComponent<ParticleDestroy>();
    burst->ps = e->AddComponent<engine::ParticleSystem>();
    burst->minVelocity = {1, 2};
    burst->maxVelocity = {3, 4};
    burst->minLifeTime = burst->maxLifeTime = 5;
    burst->particlePerEmit = 200;
    burst->Emit({0, 0, 0});
    ASSERT_EQ(burst->ps->particles().size(), 200u);
    for (const engine::Particle& p : burst->ps->particles()) {
        // The ranges bound the size of each component; its sign may be either.
        EXPECT_GE(std::abs(p.velocity.x), 1);
        EXPECT_LE(std::abs(p.velocity.x), 3);
        EXPECT_GE(std::abs(p.velocity.y), 2);
        EXPECT_LE(std::abs(p.velocity.y), 4);
        EXPECT_EQ(p.velocity.z, 0);
    }
}

}  // namespace
