/*
 * Checks camera conversions between screen, viewport and world by round trip and known points, and
 * curve values at, between and beyond their keys.
 */
#include <gtest/gtest.h>

#include "core/log.h"
#include "engine/camera.h"
#include "engine/curve.h"
#include "engine/entity.h"
#include "engine/world.h"

using namespace engine;

namespace {

TEST(CameraTest, ScreenViewportWorldRoundTrip) {
    World world;
    world.screen.width = 1080;
    world.screen.height = 1920;
    Entity* e = world.CreateEntity("cam");
    e->transform().SetLocalPosition({1, 2, -10});
    auto* cam = e->AddComponent<Camera>();
    cam->SetOrthographicSize(5);
    // 1080 / 1920 gives 0.5625.
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5625f);
    Vec3 s = cam->WorldToScreenPoint({1, 2, 0});
    EXPECT_FLOAT_EQ(s.x, 540);
    EXPECT_FLOAT_EQ(s.y, 960);
    // Screen z is the depth from the camera: 0 - (-10) = 10.
    EXPECT_FLOAT_EQ(s.z, 10);
    Vec3 top = cam->ViewportToWorldPoint({1, 1, 0});
    // The orthographic size is half the view height, so the top right corner lies 5 up and 5 *
    // 0.5625 = 2.8125 right of the camera at (1, 2).
    EXPECT_FLOAT_EQ(top.x, 1 + 5 * 0.5625f);
    EXPECT_FLOAT_EQ(top.y, 7);
    Vec3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint({3, -1, 4}));
    EXPECT_NEAR(back.x, 3, 1e-4);
    EXPECT_NEAR(back.y, -1, 1e-4);
    EXPECT_EQ(world.allCameras().size(), 1u);
    e->SetActive(false);
    EXPECT_TRUE(world.allCameras().empty());
}

TEST(CurveTest, HermiteBetweenKeysAndClampedOutside) {
    AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(linear.Evaluate(1), 2);
    EXPECT_FLOAT_EQ(linear.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(linear.Evaluate(3), 4);
    EXPECT_FLOAT_EQ(linear.LastKeyTime(), 2);
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    // A slow start keeps the eased curve below the straight line early on.
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f);
    AnimationCurve bump({{0, 1, 0, 0}, {0.1f, 1.2f, 0, 0}, {0.2f, 1, 0, 0}});
    EXPECT_FLOAT_EQ(bump.Evaluate(0.1f), 1.2f);
    EXPECT_FLOAT_EQ(bump.LastKeyTime(), 0.2f);
}

}  // namespace
