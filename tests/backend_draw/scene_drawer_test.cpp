#include <gtest/gtest.h>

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
