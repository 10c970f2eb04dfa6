#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/draw/scene_drawer.h"
#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/entity.h"
#include "engine/render.h"
#include "engine/world.h"
#include "pixel_textures.h"
#include "recording_textures.h"

namespace {

// A 400 x 400 pixel screen over 10 x 10 units, tiles of 1 x 1 unit (40 pixels), each with
// a picture of its own.
struct Board {
    engine::World world;
    std::vector<engine::MeshRenderer*> tiles;

    Board() {
        world.screen.width = 400;
        world.screen.height = 400;
        engine::Entity* cam = world.CreateEntity("Camera");
        cam->transform().SetLocalPosition({0, 0, -10});
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->SetOrthographicSize(5);
        camera->SetBackgroundColor({0.1f, 0.2f, 0.3f, 1});
    }
    engine::MeshRenderer* Tile(const std::string& name, engine::Vec3 at) {
        auto* atlas = world.CreateAsset<engine::Texture>(name);
        atlas->path = name;
        engine::Entity* e = world.CreateEntity(name);
        e->transform().SetLocalPosition(at);
        auto* tile = e->AddComponent<engine::MeshRenderer>();
        engine::MaterialPropertyBlock block;
        block.SetTexture("_MainTex", atlas);
        tile->SetPropertyBlock(block);
        tiles.push_back(tile);
        return tile;
    }
};

struct Frames {
    RecordingTextures textures;
    std::unique_ptr<backend::SceneDrawer> drawer = std::make_unique<backend::SceneDrawer>(textures);
    engine::DrawList list;

    void Run(Board& board, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            drawer->Build(board.world, 400, 400, list);
    }
    // Where in the list the batch of `texture` is, or -1.
    int BatchOf(std::uint64_t texture) const {
        for (std::size_t i = 0; i < list.batches().size(); ++i)
            if (list.batches()[i].textureId == texture)
                return static_cast<int>(i);
        return -1;
    }
    // Whether the tile of `under` ends up under the one of `over` on screen: both painted in
    // the layer in their order, `over` drawn over the layer, or both drawn over it in order.
    bool DrawnUnder(const std::string& under, const std::string& over) {
        const int u = BatchOf(textures.ImageId(under)), o = BatchOf(textures.ImageId(over));
        return u == -1 ? true : o != -1 && u < o;
    }
    int LayerBatches() const {
        int n = 0;
        for (const auto& b : list.batches())
            for (const engine::DrawTexture* v : textures.views)
                n += b.textureId == v->id ? 1 : 0;
        return n;
    }
    ~Frames() { drawer.reset(); }
};

bool Touches(const std::vector<engine::DrawRect>& areas, float x, float y) {
    for (const auto& a : areas)
        if (x >= static_cast<float>(a.x) && x < static_cast<float>(a.x + a.w) &&
            y >= static_cast<float>(a.y) && y < static_cast<float>(a.y + a.h))
            return true;
    return false;
}

// A board that stays as it is becomes the layer's squares alone, painted once, whole.
TEST(StillLayerTest, StillBoardIsTheLayerAlone) {
    Board board;
    for (int i = 0; i < 5; ++i)
        board.Tile("t" + std::to_string(i), {static_cast<float>(i) - 2, 0, 0});
    Frames f;
    f.Run(board);
    EXPECT_EQ(f.LayerBatches(), 0) << "nothing is still yet";
    EXPECT_NE(f.BatchOf(f.textures.ImageId("t0")), -1);
    f.Run(board, 12);
    EXPECT_EQ(f.LayerBatches(), 49) << "400 x 400 pixels in squares of 64";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f.BatchOf(f.textures.ImageId("t" + std::to_string(i))), -1);
    const std::size_t painted = f.textures.repainted.size();
    long pixels = 0;
    for (const auto& r : f.textures.repainted)
        pixels += static_cast<long>(r.w) * r.h;
    EXPECT_EQ(pixels, 400 * 400) << "the whole layer, once";
    f.Run(board, 5);
    EXPECT_EQ(f.textures.repainted.size(), painted) << "nothing changed, nothing painted";
}

// A tile that moves is drawn each frame over the layer, above a nearer still tile that
// overlaps it: the nearer one keeps its place in the layer instead of leaving it (and the
// layer under it being painted again); where the moving tile was is painted again once, not
// at every step.
TEST(StillLayerTest, WhatMovesIsDrawnOverTheLayerAndTheStillOnesStayInIt) {
    Board board;
    engine::MeshRenderer* moving = board.Tile("moving", {0, 0, 1});
    board.Tile("nearer", {0.5f, 0, 0});
    board.Tile("far away", {-4, 4, 0});
    Frames f;
    f.Run(board, 12);
    ASSERT_EQ(f.BatchOf(f.textures.ImageId("nearer")), -1) << "in the layer";
    f.textures.repainted.clear();
    for (int step = 1; step <= 5; ++step) {
        moving->transform().SetLocalPosition({0.1f * static_cast<float>(step), 0, 1});
        f.Run(board);
        EXPECT_NE(f.BatchOf(f.textures.ImageId("moving")), -1) << step;
        EXPECT_EQ(f.BatchOf(f.textures.ImageId("nearer")), -1) << "still in the layer, " << step;
        EXPECT_EQ(f.BatchOf(f.textures.ImageId("far away")), -1) << step;
    }
    // The screen centre (where the moving tile was) was painted again, the far corner not,
    // and only at the first step.
    EXPECT_TRUE(Touches(f.textures.repainted, 200, 200));
    EXPECT_FALSE(Touches(f.textures.repainted, 40, 40));
    EXPECT_LE(f.textures.repainted.size(), 4u) << "where it was, once";
    long pixels = 0;
    for (const auto& r : f.textures.repainted)
        pixels += static_cast<long>(r.w) * r.h;
    EXPECT_LT(pixels, 64 * 64) << "its reach, not the squares it touched";
}

// A tile that goes leaves no picture of itself in the layer at once; one that changes its
// colour is drawn over its old picture until it keeps still, then painted again in the layer,
// in its square alone.
TEST(StillLayerTest, TileThatGoesOrChangesIsPaintedAgain) {
    for (const bool goes : {true, false}) {
        SCOPED_TRACE(goes ? "goes" : "changes colour");
        Board board;
        board.Tile("stays", {-4, -4, 0});
        engine::MeshRenderer* tile = board.Tile("changes", {4, 4, 0});
        Frames f;
        f.Run(board, 12);
        f.textures.repainted.clear();
        if (goes) {
            tile->entity()->SetActive(false);
        } else {
            engine::MaterialPropertyBlock block = tile->propertyBlock();
            block.SetColor("_Color", {1, 0.5f, 0.5f, 1});
            tile->SetPropertyBlock(block);
        }
        f.Run(board);
        EXPECT_EQ(Touches(f.textures.repainted, 360, 40), goes) << "its square, upper right";
        EXPECT_FALSE(Touches(f.textures.repainted, 40, 360));
        EXPECT_EQ(f.BatchOf(f.textures.ImageId("changes")) != -1, !goes) << "drawn over it";
        f.textures.repainted.clear();
        f.Run(board, 12);
        EXPECT_EQ(f.BatchOf(f.textures.ImageId("changes")), -1) << "in the layer or gone";
        EXPECT_EQ(Touches(f.textures.repainted, 360, 40), !goes) << "painted in again";
        EXPECT_FALSE(Touches(f.textures.repainted, 40, 360));
    }
}

// A farther tile whose colour fades where it stands, under a nearer still tile that overlaps
// it, stays under it: both stay in the layer as they were painted, and the fading tile's reach
// is drawn again over the layer, the nearer tile after it, while it fades and until it keeps
// still; then the layer is painted again there, once, and the far corner never.
TEST(StillLayerTest, WhatChangesWhereItStandsStaysUnderTheStillTilesAboveIt) {
    Board board;
    engine::MeshRenderer* fading = board.Tile("fading", {0, 0, 1});
    board.Tile("nearer", {0.5f, 0, 0});
    board.Tile("far away", {-4, 4, 0});
    Frames f;
    f.Run(board, 12);
    ASSERT_EQ(f.BatchOf(f.textures.ImageId("nearer")), -1) << "in the layer";
    f.textures.repainted.clear();
    for (int step = 1; step <= 5; ++step) {
        engine::MaterialPropertyBlock block = fading->propertyBlock();
        block.SetColor("_Color", {1, 1 - 0.1f * static_cast<float>(step), 1, 1});
        fading->SetPropertyBlock(block);
        f.Run(board);
        ASSERT_NE(f.BatchOf(f.textures.ImageId("fading")), -1) << step;
        EXPECT_TRUE(f.DrawnUnder("fading", "nearer")) << step;
        EXPECT_EQ(f.BatchOf(f.textures.ImageId("far away")), -1) << step;
        EXPECT_FALSE(f.drawer->still().settling()) << "nothing moved";
        EXPECT_TRUE(f.textures.repainted.empty()) << "the layer keeps its picture, " << step;
    }
    f.Run(board);
    EXPECT_TRUE(f.DrawnUnder("fading", "nearer")) << "once it keeps still";
    f.Run(board, 12);
    EXPECT_EQ(f.BatchOf(f.textures.ImageId("fading")), -1);
    EXPECT_EQ(f.BatchOf(f.textures.ImageId("nearer")), -1);
    EXPECT_TRUE(Touches(f.textures.repainted, 200, 200)) << "painted in once it kept still";
    EXPECT_FALSE(Touches(f.textures.repainted, 40, 40));
    const std::size_t painted = f.textures.repainted.size();
    EXPECT_LE(painted, 9u);
    f.Run(board, 12);
    EXPECT_EQ(f.textures.repainted.size(), painted) << "once";
}

// Whatever fades, moves, stops or goes, a frame shows what the camera's drawing shows, pixel
// for pixel: the layer never shows an old picture of a tile outside what is drawn again over
// it, and what is drawn again is drawn in its order. What moves is drawn over everything
// while it moves, so it moves here nearest, or is not looked at until it stopped.
TEST(StillLayerTest, FramesShowWhatTheCameraDraws) {
    using Tiles = std::vector<engine::MeshRenderer*>;
    auto tint = [](engine::MeshRenderer* t, float g) {
        t->SetPropertyColor("_Color", {1, g, g, 1});
    };
    auto fade = [tint](engine::MeshRenderer* t, int frame, int from, int to) {
        if (frame >= from && frame <= to)
            tint(t, 1 - 0.05f * static_cast<float>(frame - from + 1));
    };
    auto brightness = [](engine::MeshRenderer* t, float b) {
        engine::MaterialPropertyBlock block = t->propertyBlock();
        block.SetFloat("_Brightness", b);
        t->SetPropertyBlock(block);
    };
    struct Case {
        const char* name;
        std::vector<engine::Vec3> tiles;  // far to near
        std::function<void(const Tiles&, int frame)> change;
        int checkFrom = 0;  // the first frame looked at
    };
    const Case cases[] = {
        {"a fading tile under a nearer one",
         {{0, 0, 1}, {0.5f, 0, 0}},
         [&](const Tiles& t, int frame) { fade(t[0], frame, 0, 7); }},
        {"two fading tiles whose reaches overlap, under a nearer one",
         {{0, 0, 1}, {0.6f, 0.3f, 0.5f}, {1.1f, 0, 0}},
         [&](const Tiles& t, int frame) {
             fade(t[0], frame, 0, 7);
             fade(t[1], frame, 3, 12);
         }},
        {"fading tiles whose reaches overlap through a third",
         {{-1, 0, 1}, {1, 0, 1}, {0, 0, 0}},
         [&](const Tiles& t, int frame) {
             fade(t[0], frame, 0, 9);
             fade(t[1], frame, 2, 11);
             fade(t[2], frame, 4, 6);
         }},
        {"a tile moving through a fading one",
         {{0, 0, 1}, {0.4f, 0.2f, 0.5f}, {-3, 0, -1}},
         [&](const Tiles& t, int frame) {
             fade(t[0], frame, 0, 15);
             if (frame <= 15)
                 t[2]->transform().SetLocalPosition({-3 + 0.4f * static_cast<float>(frame), 0, -1});
         }},
        {"a fading tile that flies off",
         {{0.3f, 0.2f, 1}, {0, 0, 0}},
         [&](const Tiles& t, int frame) {
             fade(t[1], frame, 0, 3);
             if (frame >= 4 && frame <= 9)
                 t[1]->transform().SetLocalPosition({0.5f * static_cast<float>(frame - 3),
                                                     0.5f * static_cast<float>(frame - 3), 0});
         }},
        {"held down while a neighbour leaves, then let go",
         {{0, 0, 1}, {0.6f, 0, 0}},
         [&](const Tiles& t, int frame) {
             if (frame == 0)
                 brightness(t[0], 1.3f);
             if (frame == 1)
                 t[1]->transform().SetLocalPosition({-4, -4, 0});
             if (frame == 3)
                 brightness(t[0], 1);
         }},
        {"a farther tile that goes while the one over it fades",
         {{0.3f, 0.2f, 1}, {-0.4f, 0, 2}, {0, 0, 0.5f}},
         [&](const Tiles& t, int frame) {
             fade(t[2], frame, 0, 9);
             if (frame == 3)
                 t[0]->entity()->SetActive(false);
             if (frame == 6)
                 tint(t[1], 0.7f);
         }},
        {"a nearer tile that goes while the one under it fades",
         {{0, 0, 1}, {0.5f, 0, 0}},
         [&](const Tiles& t, int frame) {
             fade(t[0], frame, 0, 9);
             if (frame == 4)
                 t[1]->entity()->SetActive(false);
         }},
        {"a tile that stops, is painted with a neighbour that leaves, and leaves itself",
         {{0.6f, 0, 1}, {-3, 0, 0}},
         [&](const Tiles& t, int frame) {
             if (frame == 0)
                 t[1]->transform().SetLocalPosition({0, 0, 0});
             if (frame == 2)
                 t[0]->transform().SetLocalPosition({-4, 4, 1});
             if (frame == 4)
                 t[1]->transform().SetLocalPosition({3, -3, 0});
         },
         5},
        {"a tile that stops under a nearer one",
         {{-3, 0, 1}, {0.5f, 0, 0}},
         [&](const Tiles& t, int frame) {
             if (frame <= 2)
                 t[0]->transform().SetLocalPosition({-2 + static_cast<float>(frame), 0, 1});
             fade(t[1], frame, 5, 8);
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board;
        Tiles tiles;
        for (std::size_t i = 0; i < c.tiles.size(); ++i)
            tiles.push_back(board.Tile("t" + std::to_string(i), c.tiles[i]));
        PixelTextures textures(400, 400);
        backend::SceneDrawer drawer(textures);
        engine::DrawList list;
        for (int i = 0; i < 12; ++i)
            drawer.Build(board.world, 400, 400, list);
        for (int frame = 0; frame < 30; ++frame) {
            c.change(tiles, frame);
            drawer.Build(board.world, 400, 400, list);
            if (frame < c.checkFrom)
                continue;
            const PixelTextures::Pixels shown = textures.Show(list);
            const PixelTextures::Pixels drawn = textures.Show(drawer.layeredDrawing());
            int wrong = 0, firstX = 0, firstY = 0;
            for (int y = 0; y < 400; ++y) {
                for (int x = 0; x < 400; ++x) {
                    if (shown[textures.Index(x, y)] == drawn[textures.Index(x, y)])
                        continue;
                    if (wrong++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
                }
            }
            ASSERT_EQ(wrong, 0) << "frame " << frame << ", first at " << firstX << "," << firstY;
        }
    }
}

// A tile that moved is drawn above the layer; one that has just stopped under a nearer still
// tile asks for one more frame, which puts it under that tile.
TEST(StillLayerTest, WhatStopsMovingUnderAStillTileIsPutInItsOrderByOneMoreFrame) {
    Board board;
    engine::MeshRenderer* moving = board.Tile("moving", {-3, 0, 1});
    board.Tile("nearer", {0.5f, 0, 0});
    Frames f;
    f.Run(board, 12);
    for (int step = 1; step <= 3; ++step) {
        moving->transform().SetLocalPosition({-3 + static_cast<float>(step), 0, 1});
        f.Run(board);
        EXPECT_TRUE(f.drawer->still().settling()) << step;
    }
    EXPECT_FALSE(f.DrawnUnder("moving", "nearer")) << "above it while it moves";
    f.Run(board);
    EXPECT_FALSE(f.drawer->still().settling());
    EXPECT_TRUE(f.DrawnUnder("moving", "nearer"));
}

}  // namespace
