#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "backend/draw/scene_drawer.h"
#include "backend/draw/tile_looks.h"
#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/entity.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "recording_textures.h"

namespace {

struct Board {
    engine::World world;
    engine::MeshRenderer* tile = nullptr;

    Board() {
        world.screen.width = 400;
        world.screen.height = 400;
        engine::Entity* cam = world.CreateEntity("Camera");
        cam->transform().SetLocalPosition({0, 0, -10});
        cam->AddComponent<engine::Camera>()->SetOrthographicSize(5);
        auto* atlas = world.CreateAsset<engine::Texture>("atlas");
        atlas->path = "atlas.png";
        engine::Entity* e = world.CreateEntity("Tile");
        tile = e->AddComponent<engine::MeshRenderer>();
        engine::MaterialPropertyBlock block;
        block.SetTexture("_MainTex", atlas);
        block.SetVector("_MinMax", {0, 0, 0.5f, 1});
        tile->SetPropertyBlock(block);
    }
    void Brightness(float b) {
        engine::MaterialPropertyBlock block = tile->propertyBlock();
        block.SetFloat("_Brightness", b);
        tile->SetPropertyBlock(block);
    }
};

int BatchesOf(const engine::DrawList& list, std::uint64_t textureId) {
    int n = 0;
    for (const auto& b : list.batches())
        n += b.textureId == textureId ? 1 : 0;
    return n;
}

// A backend that paints into textures gets a tile as its look's quad (two when held down,
// brighter than its colours) and the icon's; one that cannot gets the outlines themselves.
TEST(SceneDrawerTest, TileIsItsLookAndIconOrItsOutlines) {
    struct Case {
        const char* name;
        bool paints;
        float brightness;
        std::size_t vertices;  // at most, for the tile and its icon
        int paintedQuads;
    };
    const Case cases[] = {
        {"look", true, 1, 8, 1},
        {"held look", true, 1.3f, 12, 2},
        {"outlines", false, 1, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board;
        board.Brightness(c.brightness);
        RecordingTextures textures(c.paints);
        engine::DrawList list;
        {
            backend::SceneDrawer drawer(textures);
            drawer.Build(board.world, 400, 400, list);
            EXPECT_LE(list.vertexCount(), c.vertices);
            EXPECT_EQ(BatchesOf(list, textures.ImageId("atlas.png")), 1) << "the icon";
            int painted = 0;
            for (engine::DrawTexture* t : textures.live)
                if (!textures.views.count(t))
                    painted += BatchesOf(list, t->id);
            EXPECT_EQ(painted, c.paintedQuads);
            if (!c.paints) {
                EXPECT_GT(list.vertexCount(), 12u) << "painted in place";
            }
        }
        EXPECT_TRUE(textures.live.empty()) << "the drawer frees its looks";
    }
}

// Looks of sizes no longer drawn go once there are many, but never one this frame or the
// frame on screen draws; and a size asked for again is not painted again.
TEST(SceneDrawerTest, TileLooksKeepWhatIsDrawnAndLetOldSizesGo) {
    RecordingTextures textures(true);
    backend::TileLooks looks(textures);
    auto paint = [](engine::DrawList&) {};
    for (int size = 1; size <= 300; ++size) {
        looks.BeginFrame();
        const auto look = looks.Get({size, size, 0, 0, 0, 0}, size, size, true, paint);
        ASSERT_NE(look.blended, nullptr);
        ASSERT_NE(look.added, nullptr);
        EXPECT_LE(textures.live.size(), 2u * 96);
    }
    const int painted = textures.painted;
    looks.BeginFrame();
    looks.Get({300, 300, 0, 0, 0, 0}, 300, 300, true, paint);
    looks.Get({299, 299, 0, 0, 0, 0}, 299, 299, false, paint);
    EXPECT_EQ(textures.painted, painted);
}

// Looks with a budget of texels (the interface's shapes): one that would go beyond it is not
// made while the looks drawn in this frame and the one on screen take it all, and is made
// once older ones can go; what is kept never goes beyond it.
TEST(SceneDrawerTest, LooksBeyondTheirBudgetWaitForOldOnesToGo) {
    RecordingTextures textures(true);
    backend::TileLooks looks(textures, 3 * 100 * 100);
    auto paint = [](engine::DrawList&) {};
    auto key = [](int k) { return backend::TileLooks::Key{100, 100, k}; };
    looks.BeginFrame();
    for (int k = 0; k < 3; ++k)
        EXPECT_NE(looks.Get(key(k), 100, 100, false, paint).blended, nullptr) << k;
    EXPECT_EQ(looks.Get(key(3), 100, 100, false, paint).blended, nullptr) << "over the budget";
    EXPECT_EQ(looks.Get(key(0), 100, 100, true, paint).added, nullptr) << "a twin over it";
    looks.BeginFrame();
    EXPECT_EQ(looks.Get(key(3), 100, 100, false, paint).blended, nullptr)
        << "the frame on screen draws the others";
    looks.BeginFrame();
    EXPECT_NE(looks.Get(key(3), 100, 100, false, paint).blended, nullptr) << "an old one went";
    EXPECT_EQ(textures.live.size(), 3u);
    EXPECT_EQ(textures.painted, 4);
    looks.BeginFrame();
    EXPECT_NE(looks.Get({10, 10, 9}, 10, 10, false, paint).blended, nullptr)
        << "a small one takes an old one's place";
}

// The adding twin of a look costs a texture as large as the look, so it is painted only once
// a tile is held (brighter than its colours), and then only once.
TEST(SceneDrawerTest, TileLookGetsItsAddingTwinOnlyWhenHeld) {
    RecordingTextures textures(true);
    backend::TileLooks looks(textures);
    auto paint = [](engine::DrawList&) {};
    const backend::TileLooks::Key key{60, 60, 0, 0, 0, 0};
    looks.BeginFrame();
    auto look = looks.Get(key, 60, 60, false, paint);
    EXPECT_NE(look.blended, nullptr);
    EXPECT_EQ(look.added, nullptr);
    EXPECT_EQ(textures.painted, 1);
    const auto* blended = look.blended;
    look = looks.Get(key, 60, 60, true, paint);
    EXPECT_EQ(look.blended, blended) << "the look itself is not painted again";
    EXPECT_NE(look.added, nullptr);
    EXPECT_EQ(textures.painted, 2);
    looks.Get(key, 60, 60, true, paint);
    looks.Get(key, 60, 60, false, paint);
    EXPECT_EQ(textures.painted, 2);
}

// A tile that flies or swells shows a look of one of a few sizes an octave instead of having
// one painted for every step; once it keeps still it gets the look painted for its place,
// and a tile at rest never showed another.
TEST(SceneDrawerTest, TileOnTheMoveSharesFewLooksAndGetsItsOwnAtRest) {
    struct Case {
        const char* name;
        engine::Vec3 step;  // moved by this every frame
        float grow;         // and its draw scale by this
        int mostPainted;    // looks painted while it moves
    };
    const Case cases[] = {
        {"flying a third of a pixel a frame", {0.013f, -0.009f, 0}, 0, 2},
        {"swelling", {0, 0, 0}, 0.01f, 3},
        // From 1 to 0.4: one and a third octaves.
        {"flying and shrinking", {0.02f, 0.03f, 0}, -0.02f, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board;
        RecordingTextures textures(true);
        engine::DrawList list;
        backend::SceneDrawer drawer(textures);
        drawer.Build(board.world, 400, 400, list);
        const int first = textures.painted;
        drawer.Build(board.world, 400, 400, list);
        const int atRest = textures.painted;
        EXPECT_EQ(atRest, first) << "the look of its place, painted once";
        for (int frame = 0; frame < 30; ++frame) {
            engine::Transform& t = board.tile->transform();
            t.SetLocalPosition(t.localPosition() + c.step);
            board.tile->SetDrawScale(board.tile->drawScale() + c.grow);
            drawer.Build(board.world, 400, 400, list);
        }
        EXPECT_LE(textures.painted - atRest, c.mostPainted);
        const int moved = textures.painted;
        drawer.Build(board.world, 400, 400, list);
        drawer.Build(board.world, 400, 400, list);
        drawer.Build(board.world, 400, 400, list);
        EXPECT_EQ(textures.painted, moved + 1) << "its own look once it keeps still";
    }
}

// A panel that keeps still is one quad of its painted picture, placed over every pixel its
// shape and shadow reach; once it changes size it is drawn in place for a frame, then its
// new picture's quad covers its new reach, frame after frame.
TEST(SceneDrawerTest, StillShapeIsOneQuadOverWhatItReaches) {
    engine::World world;
    world.screen.width = 400;
    world.screen.height = 400;
    engine::Entity* root = world.CreateEntity("Canvas");
    root->AddComponent<engine::Canvas>()->referenceResolution = {400, 400};
    engine::Entity* panel = world.CreateEntity("Panel", root);
    auto* rect = panel->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {120, 60};
    auto* image = panel->AddComponent<engine::Image>();
    engine::Shape shape;
    shape.cornerRadius = 12;
    shape.shadowBlur = 6;
    shape.shadowOffset = {0, -4};
    image->SetShape(shape);
    RecordingTextures textures;
    backend::SceneDrawer drawer(textures);
    engine::DrawList list;
    auto bounds = [&] {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const engine::DrawVertex& v : list.vertices()) {
            x0 = std::min(x0, v.position.x);
            y0 = std::min(y0, v.position.y);
            x1 = std::max(x1, v.position.x);
            y1 = std::max(y1, v.position.y);
        }
        return engine::DrawFRect{x0, y0, x1 - x0, y1 - y0};
    };
    for (const engine::Vec2 size : {engine::Vec2{120, 60}, engine::Vec2{200, 90}}) {
        SCOPED_TRACE(size.x);
        rect->sizeDelta = size;
        drawer.Build(world, 400, 400, list);
        ASSERT_GT(list.vertices().size(), 4u) << "drawn in place the frame it changed";
        const engine::DrawFRect reach = bounds();
        for (int frame = 0; frame < 3; ++frame) {
            drawer.Build(world, 400, 400, list);
            ASSERT_EQ(list.vertices().size(), 4u) << "frame " << frame;
            const engine::DrawFRect quad = bounds();
            EXPECT_LE(quad.x, reach.x);
            EXPECT_LE(quad.y, reach.y);
            EXPECT_GE(quad.x + quad.w, reach.x + reach.w);
            EXPECT_GE(quad.y + quad.h, reach.y + reach.h);
            EXPECT_LE(quad.w, reach.w + 4) << "no more than a pixel or two to spare a side";
            EXPECT_LE(quad.h, reach.h + 4);
        }
    }
}

// A picture larger than the panel it sits in is cut to the panel where the panel masks it,
// also when the mask came after the first frame, and drawn whole where nothing masks it.
TEST(SceneDrawerTest, MasksCutWhatLiesUnderThem) {
    struct Case {
        const char* name;
        bool maskFirst, maskLater;
        bool cut;
    };
    const Case cases[] = {
        {"no mask", false, false, false},
        {"masked", true, false, true},
        {"masked after a frame", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World world;
        world.screen.width = 400;
        world.screen.height = 400;
        engine::Entity* root = world.CreateEntity("Canvas");
        root->AddComponent<engine::Canvas>();
        engine::Entity* panel = world.CreateEntity("Panel", root);
        panel->AddComponent<engine::RectTransform>()->sizeDelta = {100, 100};
        if (c.maskFirst)
            panel->AddComponent<engine::RectMask>();
        engine::Entity* picture = world.CreateEntity("Picture", panel);
        picture->AddComponent<engine::RectTransform>()->sizeDelta = {300, 300};
        picture->AddComponent<engine::Image>();
        RecordingTextures textures;
        backend::SceneDrawer drawer(textures);
        engine::DrawList list;
        drawer.Build(world, 400, 400, list);
        if (c.maskLater)
            panel->AddComponent<engine::RectMask>();
        drawer.Build(world, 400, 400, list);
        ASSERT_FALSE(list.batches().empty());
        const engine::DrawRect clip = list.batches().back().clip;
        if (c.cut) {
            EXPECT_LT(clip.w, 400);
            EXPECT_LT(clip.h, 400);
        } else {
            EXPECT_EQ(clip, (engine::DrawRect{0, 0, 400, 400}));
        }
    }
}

}  // namespace
