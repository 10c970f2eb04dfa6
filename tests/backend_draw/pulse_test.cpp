#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "backend/draw/scene_drawer.h"
#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/entity.h"
#include "engine/render.h"
#include "engine/world.h"
#include "recording_textures.h"

namespace {

constexpr float kPi = 3.14159265f;

// A 400 x 400 pixel screen over 10 x 10 units: a still tile that the layer takes, and a
// hand of 1 x 1 unit (40 pixels) above it pulsing by a fifth every second.
struct Scene {
    engine::World world;
    RecordingTextures textures;
    std::unique_ptr<backend::SceneDrawer> drawer = std::make_unique<backend::SceneDrawer>(textures);
    engine::SpriteRenderer* hand = nullptr;
    engine::DrawList list;

    Scene() {
        world.screen.width = 400;
        world.screen.height = 400;
        engine::Entity* cam = world.CreateEntity("Camera");
        cam->transform().SetLocalPosition({0, 0, -10});
        cam->AddComponent<engine::Camera>()->SetOrthographicSize(5);
        auto* atlas = world.CreateAsset<engine::Texture>("tile.png");
        atlas->path = "tile.png";
        engine::Entity* tile = world.CreateEntity("Tile");
        engine::MaterialPropertyBlock block;
        block.SetTexture("_MainTex", atlas);
        tile->AddComponent<engine::MeshRenderer>()->SetPropertyBlock(block);

        auto* picture = world.CreateAsset<engine::Texture>("hand.png");
        picture->path = "hand.png";
        picture->width = picture->height = 64;
        auto* sprite = world.CreateAsset<engine::Sprite>("hand");
        sprite->texture = picture;
        sprite->rect = {0, 0, 64, 64};
        engine::Entity* e = world.CreateEntity("Hand");
        e->transform().SetLocalPosition({1, -1, -1});
        hand = e->AddComponent<engine::SpriteRenderer>();
        hand->SetSprite(sprite);
        hand->SetDrawScale(1.5f);
        hand->SetDrawPulse({1.0f, 0.2f});
    }
    ~Scene() { drawer.reset(); }

    void Build(engine::DrawList& into, double ahead = 0) {
        drawer->Build(world, 400, 400, into, ahead);
    }
    // The hand's quad in `in`: its width in pixels and its first vertex.
    std::pair<float, std::size_t> Hand(const engine::DrawList& in) {
        const engine::DrawTexture* picture = textures.Image("hand.png", 1);
        for (const auto& b : in.batches()) {
            if (b.fill || b.texture != picture)
                continue;
            const auto& v = in.vertices();
            const std::size_t i = static_cast<std::size_t>(b.firstVertex);
            return {v[i + 1].position.x - v[i].position.x, i};
        }
        return {0, 0};
    }
};

// Moving the pulses of the frame on screen draws what building the whole frame at that
// instant draws, at the game clock's pace; the scale is the pulse's beat times the
// renderer's own.
TEST(PulseTest, MovedPulseIsWhatABuildDraws) {
    struct Case {
        double ahead;  // real seconds after the step
        float timeScale;
    };
    const Case cases[] = {{0.05, 1}, {0.25, 1}, {0.6, 1}, {0.9, 1}, {0.25, 0.5f}, {0.4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ahead " << c.ahead << ", time scale " << c.timeScale);
        Scene scene;
        scene.world.time.time = 3.1;
        scene.world.time.timeScale = c.timeScale;
        for (int i = 0; i < 12; ++i)
            scene.Build(scene.list);
        ASSERT_TRUE(scene.drawer->pulsing());

        engine::DrawList moved = scene.list;
        ASSERT_TRUE(scene.drawer->MovePulses(moved, scene.world, c.ahead));
        engine::DrawList built;
        scene.Build(built, c.ahead);
        ASSERT_EQ(moved.vertexCount(), built.vertexCount());
        for (std::size_t i = 0; i < built.vertexCount(); ++i) {
            EXPECT_NEAR(moved.vertices()[i].position.x, built.vertices()[i].position.x, 1e-3f);
            EXPECT_NEAR(moved.vertices()[i].position.y, built.vertices()[i].position.y, 1e-3f);
        }
        const double t = 3.1 + c.ahead * c.timeScale;
        const float beat = 1 + 0.2f * std::sin(2 * kPi * static_cast<float>(std::fmod(t, 1.0)));
        EXPECT_NEAR(scene.Hand(built).first, 40 * 1.5f * beat, 1e-2f);
    }
}

// Where moving alone would draw something else, it refuses and a build must do it: a list
// that is not the frame drawn last, a hand moved since, a pulse that is not a picture.
// A stopped clock holds the pulse still.
TEST(PulseTest, PulsesMoveAloneOnlyInTheFrameTheyWereDrawnIn) {
    Scene scene;
    scene.Build(scene.list);
    engine::DrawList other;
    EXPECT_FALSE(scene.drawer->MovePulses(other, scene.world, 0.1));

    engine::DrawList before = scene.list;
    scene.hand->transform().SetLocalPosition({2, -1, -1});
    scene.Build(scene.list);
    EXPECT_FALSE(scene.drawer->MovePulses(before, scene.world, 0.1));
    EXPECT_TRUE(scene.drawer->MovePulses(scene.list, scene.world, 0.1));

    scene.hand->SetSprite(nullptr);
    engine::Shape rounded;
    rounded.cornerRadius = 0.2f;
    scene.hand->SetShape(rounded);
    scene.Build(scene.list);
    EXPECT_TRUE(scene.drawer->pulsing());
    EXPECT_FALSE(scene.drawer->MovePulses(scene.list, scene.world, 0.1));

    scene.world.time.timeScale = 0;
    scene.Build(scene.list);
    EXPECT_FALSE(scene.drawer->pulsing());
}

// The next drawing is due once the hand's corners have moved a pixel, not sooner (beyond
// the shortest wait, a frame) and not much later; slowest where the beat turns.
TEST(PulseTest, NextDrawingIsDueWhenTheHandHasMovedAPixel) {
    struct Case {
        double time;
        bool turning;
    };
    const Case cases[] = {{0.0, false}, {0.5, false}, {0.25, true}, {0.75, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.time);
        Scene scene;
        scene.world.time.time = c.time;
        scene.Build(scene.list);
        const float now = scene.Hand(scene.list).first;
        const double due = scene.drawer->PulsesMoveAt();
        ASSERT_GT(due, c.time);
        auto widthAt = [&](double t) {
            engine::DrawList at;
            scene.Build(at, t - c.time);
            return scene.Hand(at).first;
        };
        // Half the width's change is how far each corner moved.
        EXPECT_GE(std::fabs(widthAt(due) - now) / 2, 1.0f - 1e-3f);
        if (due - c.time > 1.0 / 60 + 1e-9) {
            EXPECT_LT(std::fabs(widthAt(due - 1.0 / 240) - now) / 2, 1.0f);
        }
        EXPECT_EQ(due - c.time > 0.05, c.turning);
    }
}

// What a pulse may change while it moves alone is known before it moves: wherever its beat
// takes the hand, the hand's pixels stay within the span's reach, which the screen bounds;
// everything drawn before the span's first vertex (the tile) lies below the hand.
TEST(PulseTest, TheSpanHoldsTheHandWhereverItsBeatTakesIt) {
    Scene scene;
    scene.world.time.time = 0.4;
    scene.Build(scene.list);
    const engine::DrawRect screen{0, 0, 400, 400};
    const auto span = scene.drawer->PulsesSpan(screen);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->firstVertex, scene.Hand(scene.list).second);
    for (double ahead = 0; ahead < 1; ahead += 0.05) {
        SCOPED_TRACE(testing::Message() << "ahead " << ahead);
        engine::DrawList moved = scene.list;
        ASSERT_TRUE(scene.drawer->MovePulses(moved, scene.world, ahead));
        for (const auto& b : moved.batches()) {
            if (static_cast<std::size_t>(b.firstVertex) < span->firstVertex)
                continue;
            const engine::DrawRect r = moved.Reach(b);
            EXPECT_GE(r.x, span->reach.x);
            EXPECT_GE(r.y, span->reach.y);
            EXPECT_LE(r.x + r.w, span->reach.x + span->reach.w);
            EXPECT_LE(r.y + r.h, span->reach.y + span->reach.h);
        }
        // Moving on changes nothing of the span but for rounding.
        const auto later = scene.drawer->PulsesSpan(screen);
        ASSERT_TRUE(later);
        EXPECT_NEAR(later->reach.w, span->reach.w, 1);
        EXPECT_NEAR(later->reach.x, span->reach.x, 1);
        scene.list = moved;
    }
    // The largest hand is 40 * 1.5 * 1.2 = 72 pixels wide, a few more with its edges.
    EXPECT_LE(span->reach.w, 72 + 6);
    const engine::DrawRect corner{0, 0, 230, 230};
    const auto clipped = scene.drawer->PulsesSpan(corner);
    ASSERT_TRUE(clipped);
    EXPECT_EQ(clipped->reach.x + clipped->reach.w, 230);

    // A pulse that cannot move alone has no span.
    scene.hand->SetSprite(nullptr);
    engine::Shape rounded;
    rounded.cornerRadius = 0.2f;
    scene.hand->SetShape(rounded);
    scene.Build(scene.list);
    EXPECT_FALSE(scene.drawer->PulsesSpan(screen));
}

}  // namespace
