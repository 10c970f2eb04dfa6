/*
 * Builds a small world of tiles and a sprite, changes it, and compares the draw lists of a
 * SceneDrawer that may reuse pieces with those of one made to start over before each build. One
 * world step serves both drawers, so they see the same clock and transforms. The other tests count
 * reused pieces through keptPieces() and look up in the recording textures when each picture was
 * last asked for. Reuse takes several builds to reach its full count, so counts are judged after
 * settling frames.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "backend/draw/scene_drawer.h"
#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/entity.h"
#include "engine/render.h"
#include "engine/world.h"
#include "recording_textures.h"

namespace {

constexpr int kHidden = 3;  // a layer the camera does not draw

// Two rows of tiles under one board, the second row half a tile over the first, one shared
// material tinting them, and a picture beside them.
struct Scene {
    // The world makes what the raw pointers below name, and the scene never deletes them. They let
    // the test cases reach an object until it is destroyed.
    engine::World world;
    int width = 400, height = 400;
    engine::Camera* camera = nullptr;
    engine::Entity* board = nullptr;
    engine::Entity* tray = nullptr;
    engine::Material* material = nullptr;
    engine::Texture* atlas = nullptr;
    std::vector<engine::MeshRenderer*> tiles;
    engine::SpriteRenderer* sprite = nullptr;

    Scene() {
        world.screen.width = width;
        world.screen.height = height;
        engine::Entity* cam = world.CreateEntity("Camera");
        cam->transform().SetLocalPosition({0, 0, -10});
        camera = cam->AddComponent<engine::Camera>();
        camera->SetOrthographicSize(5);
        // With kHidden at 3 this clears bit 3 and leaves the other bits set, so an entity put on
        // that layer drops out of the picture while still active.
        camera->SetCullingMask(~(1 << kHidden));
        board = world.CreateEntity("Board");
        board->transform().SetLocalPosition({-1.5f, 0.25f, 0});
        tray = world.CreateEntity("Tray");
        tray->transform().SetLocalPosition({0, -3.5f, 0});
        material = world.CreateAsset<engine::Material>("tiles");
        engine::MaterialPropertyBlock shared;
        shared.SetColor("_Color", {0.9f, 0.95f, 1, 1});
        material->SetProperties(shared);
        atlas = world.CreateAsset<engine::Texture>("atlas");
        atlas->path = "atlas.png";
        for (int i = 0; i < 6; ++i) {
            const float row = static_cast<float>(i / 3);
            engine::Entity* e = world.CreateEntity("Tile", board);
            // Tile 4, for example, is in row 1 and column 1 and lands at (1.25 + 0.5, 0.5, -0.1)
            // under the board. The camera stands at z = -10, so the second row's smaller z brings
            // it nearer.
            e->transform().SetLocalPosition(
                {static_cast<float>(i % 3) * 1.25f + row * 0.5f, row * 0.5f, -row * 0.1f});
            auto* tile = e->AddComponent<engine::MeshRenderer>();
            tile->SetSharedMaterial(material);
            engine::MaterialPropertyBlock block;
            block.SetTexture("_MainTex", atlas);
            // Each tile gets its own eighth of the atlas in one direction and half of it in the
            // other: tile 5 has 0.625 to 0.75 and 0 to 0.5.
            const float u = static_cast<float>(i) / 8;
            block.SetVector("_MinMax", {u, 0, u + 0.125f, 0.5f});
            tile->SetPropertyBlock(block);
            tiles.push_back(tile);
        }
        auto* picture = world.CreateAsset<engine::Texture>("star");
        picture->path = "star.png";
        picture->width = picture->height = 64;
        auto* star = world.CreateAsset<engine::Sprite>("star");
        star->texture = picture;
        star->rect = {0, 0, 64, 64};
        engine::Entity* s = world.CreateEntity("Star");
        s->transform().SetLocalPosition({3, 3, 0});
        sprite = s->AddComponent<engine::SpriteRenderer>();
        sprite->SetSprite(star);
    }
    engine::Entity& TileEntity(int i) { return *tiles[static_cast<std::size_t>(i)]->entity(); }
};

// Equal drawings, but for which texture of the same size a batch draws: two drawers make
// their tiles' looks and their layers' squares as textures of their own.
void ExpectSameDrawing(const engine::DrawList& got, const engine::DrawList& want) {
    // A failed assertion leaves only this helper, not the test that called it, which is why the
    // caller asks HasFatalFailure() afterwards. The counts must match before the loop indexes both
    // lists by the same i.
    ASSERT_EQ(got.batchCount(), want.batchCount());
    for (std::size_t i = 0; i < got.batchCount(); ++i) {
        SCOPED_TRACE("batch " + std::to_string(i));
        const engine::DrawList::Batch& a = got.batches()[i];
        const engine::DrawList::Batch& b = want.batches()[i];
        EXPECT_EQ(a.clip, b.clip);
        ASSERT_EQ(a.fill, b.fill);
        // Both must have a texture or neither, since the sizes below are read through both
        // pointers.
        ASSERT_EQ(a.texture == nullptr, b.texture == nullptr);
        if (a.texture) {
            EXPECT_EQ(a.texture->width, b.texture->width);
            EXPECT_EQ(a.texture->height, b.texture->height);
        }
        if (a.fill) {
            // Comparing bytes allows no tolerance: a reused piece has to be bit for bit what a new
            // drawing gives.
            EXPECT_EQ(std::memcmp(&a.fillRect, &b.fillRect, sizeof a.fillRect), 0);
            EXPECT_EQ(std::memcmp(&a.fillColor, &b.fillColor, sizeof a.fillColor), 0);
            continue;
        }
        ASSERT_EQ(a.vertexCount, b.vertexCount);
        ASSERT_EQ(a.indexCount, b.indexCount);
        for (int v = 0; v < a.vertexCount; ++v) {
            const engine::DrawVertex& x =
                got.vertices()[static_cast<std::size_t>(a.firstVertex + v)];
            const engine::DrawVertex& y =
                want.vertices()[static_cast<std::size_t>(b.firstVertex + v)];
            ASSERT_EQ(std::memcmp(&x, &y, sizeof x), 0)
                << "vertex " << v << " at " << x.position.x << "," << x.position.y << " for "
                << y.position.x << "," << y.position.y;
        }
        // Indices count from their batch's first vertex, so they compare equal even where the
        // batches start at different places in their lists.
        EXPECT_EQ(
            std::memcmp(got.indices().data() + a.firstIndex, want.indices().data() + b.firstIndex,
                        sizeof(int) * static_cast<std::size_t>(a.indexCount)),
            0);
    }
}

// A drawer that draws again only what changed draws every frame as one that draws everything
// every frame, whatever changed, and the frame after, and once it settled.
TEST(KeptDrawingTest, KeptPiecesDrawAsDrawnAfresh) {
    struct Case {
        const char* name;
        // Changes the scene before frame `frame` of those after it settled.
        std::function<void(Scene&, int frame)> change;
    };
    // Makes a change before frame 0 only, which leaves the other thirteen frames to show the scene
    // settling. The returned function holds a copy of f, as the parameter is gone by the time it
    // is called.
    auto once = [](std::function<void(Scene&)> f) {
        return [f](Scene& s, int frame) {
            if (frame == 0)
                f(s);
        };
    };
    const Case cases[] = {
        {"move", once([](Scene& s) {
             s.TileEntity(1).transform().SetLocalPosition({1, 2, 0});
         })},
        {"move a little each frame",
         [](Scene& s, int frame) {
             // Tile 4 stands at x = 0.5, 0.8, 1.1 and 1.4 in frames 0 to 3, steps of 12 pixels at
             // 40 pixels a unit, and then rests.
             if (frame < 4)
                 s.TileEntity(4).transform().SetLocalPosition(
                     {0.5f + 0.3f * static_cast<float>(frame), 0.5f, -0.1f});
         }},
        {"parent move", once([](Scene& s) {
             // Here and in the next two cases no tile is touched; their places in the world change
             // through the parent alone.
             s.board->transform().SetLocalPosition({-1, 0, 0});
         })},
        {"parent turn", once([](Scene& s) { s.board->transform().SetLocalRotation(15); })},
        {"parent scale", once([](Scene& s) {
             s.board->transform().SetLocalScale({0.8f, 0.8f, 1});
         })},
        {"new parent", once([](Scene& s) { s.TileEntity(2).SetParent(s.tray, false); })},
        {"tint", once([](Scene& s) {
             s.tiles[0]->SetDrawTint({1, 0.5f, 0.5f, 1});
         })},
        {"own colour", once([](Scene& s) {
             // This colour is set on tile 3 alone, whereas the next case changes the material all
             // six tiles share and touches no renderer.
             s.tiles[3]->SetPropertyColor("_Color", {0.5f, 1, 0.5f, 1});
         })},
        {"shared material", once([](Scene& s) {
             engine::MaterialPropertyBlock shared;
             shared.SetColor("_Color", {1, 0.8f, 0.8f, 1});
             s.material->SetProperties(shared);
         })},
        {"held down", once([](Scene& s) {
             // Starting from a copy of the tile's own block keeps its _MainTex and _MinMax beside
             // the new value.
             engine::MaterialPropertyBlock block = s.tiles[5]->propertyBlock();
             block.SetFloat("_Brightness", 1.3f);
             s.tiles[5]->SetPropertyBlock(block);
         })},
        {"another icon", once([](Scene& s) {
             engine::MaterialPropertyBlock block = s.tiles[2]->propertyBlock();
             block.SetVector("_MinMax", {0.5f, 0.5f, 0.625f, 1});
             s.tiles[2]->SetPropertyBlock(block);
         })},
        {"size", once([](Scene& s) {
             s.tiles[1]->SetSize({1.2f, 1.2f});
         })},
        {"draw scale and offset", once([](Scene& s) {
             s.tiles[0]->SetDrawScale(0.9f);
             s.tiles[0]->SetDrawOffset({0.1f, 0});
         })},
        {"hidden, then shown",
         [](Scene& s, int frame) {
             // Hidden in frames 0 and 1 and back from frame 2, so the piece has to go and then
             // return.
             if (frame == 0)
                 s.tiles[4]->SetVisible(false);
             if (frame == 2)
                 s.tiles[4]->SetVisible(true);
         }},
        {"inactive, then active",
         [](Scene& s, int frame) {
             if (frame == 0)
                 s.TileEntity(1).SetActive(false);
             if (frame == 3)
                 s.TileEntity(1).SetActive(true);
         }},
        {"sorting", once([](Scene& s) { s.tiles[0]->SetSortingOrder(5); })},
        {"nearer", once([](Scene& s) {
             // Only z changes, from 0 to -1: the tile comes nearer than the second row at -0.1,
             // while the orthographic camera keeps its place on screen.
             s.TileEntity(0).transform().SetLocalPosition({0, 0, -1});
         })},
        {"layer not drawn", once([](Scene& s) { s.TileEntity(3).SetLayer(kHidden); })},
        {"removed", once([](Scene& s) { s.world.Destroy(&s.TileEntity(2)); })},
        {"added", once([](Scene& s) {
             engine::Entity* e = s.world.CreateEntity("Tile", s.tray);
             auto* tile = e->AddComponent<engine::MeshRenderer>();
             tile->SetSharedMaterial(s.material);
         })},
        {"pulse", once([](Scene& s) {
             // This is a tenth larger and smaller every half second. The fourteen frames of 1/60 s
             // cover about 0.23 s, so each frame meets the beat at another point.
             s.tiles[1]->SetDrawPulse({0.5f, 0.1f});
         })},
        {"picture colour", once([](Scene& s) {
             s.sprite->SetColor({1, 1, 1, 0.5f});
         })},
        {"camera move", once([](Scene& s) {
             s.camera->transform().SetLocalPosition({0.5f, 0, -10});
         })},
        {"camera zoom", once([](Scene& s) { s.camera->SetOrthographicSize(4); })},
        {"window size", once([](Scene& s) {
             // The world's screen and the sizes handed to Build have to change together, or the
             // two would disagree about the window.
             s.width = s.world.screen.width = 300;
             s.height = s.world.screen.height = 500;
         })},
        {"clock stopped",
         [](Scene& s, int frame) {
             if (frame == 0)
                 s.tiles[1]->SetDrawPulse({0.5f, 0.1f});
             // No renderer changes at this moment, yet the pulsing tile comes to rest, so the
             // drawer has to take the clock into account.
             if (frame == 2)
                 s.world.time.timeScale = 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        RecordingTextures textures;
        // The drawers share the textures but keep their own pieces. Each case makes new ones, so
        // nothing kept in one case can serve in the next.
        backend::SceneDrawer keeping(textures), fresh(textures);
        engine::DrawList kept, drawn;
        auto frame = [&] {
            scene.world.Step(1.0f / 60, 1.0f / 60);
            keeping.Build(scene.world, scene.width, scene.height, kept);
            // Without this the reference would start reusing pieces as well and could repeat the
            // very mistake it is there to show.
            fresh.ForgetDrawings();
            fresh.Build(scene.world, scene.width, scene.height, drawn);
        };
        for (int i = 0; i < 15; ++i)
            frame();
        // If nothing were reused by now, the frames below would merely compare two new drawings.
        ASSERT_GT(keeping.keptPieces(), 0) << "nothing kept once settled";
        for (int i = 0; i < 14; ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            c.change(scene, i);
            frame();
            EXPECT_EQ(fresh.keptPieces(), 0);
            {
                SCOPED_TRACE("the camera's drawing");
                // Textures are compared by size alone, so a difference painted into a layer's
                // texture would not show in the frame's list. That is why the camera's drawing is
                // compared too.
                ExpectSameDrawing(keeping.layeredDrawing(), fresh.layeredDrawing());
            }
            {
                SCOPED_TRACE("the frame");
                ExpectSameDrawing(kept, drawn);
            }
            if (HasFatalFailure() || HasNonfatalFailure())
                break;
        }
    }
}

// At rest every renderer's piece serves again; a tile that moves is drawn anew, and so is
// everything when the camera moves.
TEST(KeptDrawingTest, OnlyWhatChangedIsDrawnAgain) {
    Scene scene;
    RecordingTextures textures;
    backend::SceneDrawer drawer(textures);
    engine::DrawList list;
    // The world is never stepped here, so only the changes made below can cause a redraw.
    for (int i = 0; i < 3; ++i)
        drawer.Build(scene.world, scene.width, scene.height, list);
    const int pieces = static_cast<int>(scene.tiles.size()) + 1;
    EXPECT_EQ(drawer.keptPieces(), pieces);
    // A part of a pixel: it takes a look for moving tiles, and its own when at rest again.
    scene.TileEntity(2).transform().SetLocalPosition({1.01f, 2, 0});
    // With the board at x = -1.5 the tile stands 0.49 units, or 19.6 pixels, left of the centre
    // and so between pixels. Two builds redraw it, keeping 6 of 7 pieces: one for the move, one
    // for its look at rest. The third keeps all 7.
    drawer.Build(scene.world, scene.width, scene.height, list);
    EXPECT_EQ(drawer.keptPieces(), pieces - 1);
    drawer.Build(scene.world, scene.width, scene.height, list);
    EXPECT_EQ(drawer.keptPieces(), pieces - 1);
    drawer.Build(scene.world, scene.width, scene.height, list);
    EXPECT_EQ(drawer.keptPieces(), pieces);
    scene.camera->transform().SetLocalPosition({0.5f, 0, -10});
    drawer.Build(scene.world, scene.width, scene.height, list);
    EXPECT_EQ(drawer.keptPieces(), 0);
}

// A backend lets go of a picture not asked for in a while, so a piece drawn again as it was
// still asks for its pictures in every frame that draws it.
TEST(KeptDrawingTest, KeptPiecesAskForTheirPicturesEveryFrame) {
    Scene scene;
    RecordingTextures textures;
    backend::SceneDrawer drawer(textures);
    engine::DrawList list;
    for (int i = 0; i < 5; ++i) {
        drawer.Build(scene.world, scene.width, scene.height, list);
        int pictures = 0;
        for (const engine::DrawList::Batch& b : drawer.layeredDrawing().batches()) {
            auto asked = textures.askedIn.find(b.textureId);
            if (asked == textures.askedIn.end())
                continue;  // a look of the drawer's own
            ++pictures;
            EXPECT_EQ(asked->second, textures.frame) << "frame " << i;
        }
        // Fails if the loop skipped every batch. The check after the last frame makes sure that
        // pieces were really reused, since new drawings would ask for their pictures anyway.
        EXPECT_GT(pictures, 0);
    }
    EXPECT_GT(drawer.keptPieces(), 0);
}

}  // namespace
