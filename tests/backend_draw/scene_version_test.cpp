/*
 * Checks that the number SceneVersion reports moves when the picture would change and stays put
 * when it would not. Each case builds a fresh Scene, takes the count and the fingerprint, does one
 * thing to the world and takes both again. The first test covers single writes to properties, the
 * second what happens through stepping the world and through typed input. The fingerprint also
 * checks the tables themselves, since a case whose expected outcome disagrees with it fails
 * whatever the count did.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "backend/draw/scene_drawer.h"
#include "engine/camera.h"
#include "engine/entity.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/text_entry.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "scene_fingerprint.h"

namespace {

using engine::Color;
using engine::Vec2;

// One of each thing drawing reads: a camera, a tile with a shared material, a sprite,
// particles, and a canvas with a masked panel, an image and a text.
struct Scene {
    // Makes the entities, components and assets that the pointers below refer to; nothing here
    // deletes them, so they are used only while the Scene lives.
    engine::World world;
    engine::Camera* camera = nullptr;
    engine::Material* material = nullptr;
    // Not used by the scene as built; the shared material case swaps it in for the atlas.
    engine::Texture* other = nullptr;
    // Given to neither the picture nor the image at the start, so that assigning it in a case is a
    // real change.
    engine::Sprite* sprite = nullptr;
    engine::MeshRenderer* tile = nullptr;
    engine::SpriteRenderer* picture = nullptr;
    engine::ParticleSystem* particles = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::RectTransform* panel = nullptr;
    engine::Image* image = nullptr;
    engine::Text* text = nullptr;

    // The values set here and the defaults left alone are what the "again" cases write a second
    // time. Changing one, such as the text "Level 1" or the white tile colour, turns the matching
    // case into a real change and fails it.
    Scene() {
        world.screen.width = 400;
        world.screen.height = 600;
        engine::Entity* cam = world.CreateEntity("Camera");
        cam->transform().SetLocalPosition({0, 0, -10});
        camera = cam->AddComponent<engine::Camera>();
        auto* atlas = world.CreateAsset<engine::Texture>("atlas");
        atlas->path = "atlas.png";
        other = world.CreateAsset<engine::Texture>("other");
        other->path = "other.png";
        sprite = world.CreateAsset<engine::Sprite>("sprite");
        sprite->texture = atlas;
        material = world.CreateAsset<engine::Material>("tiles");
        engine::MaterialPropertyBlock shared;
        shared.SetTexture("_MainTex", atlas);
        material->SetProperties(shared);
        tile = world.CreateEntity("Tile")->AddComponent<engine::MeshRenderer>();
        tile->SetSharedMaterial(material);
        tile->SetPropertyColor("_Color", Color::White());
        picture = world.CreateEntity("Picture")->AddComponent<engine::SpriteRenderer>();
        particles = world.CreateEntity("Sparks")->AddComponent<engine::ParticleSystem>();

        engine::Entity* root = world.CreateEntity("Canvas");
        canvas = root->AddComponent<engine::Canvas>();
        engine::Entity* p = world.CreateEntity("Panel", root);
        panel = p->AddComponent<engine::RectTransform>();
        // The panel has no graphic of its own, so this mask's rectangle and those of the image and
        // text below it are where the fingerprint sees the panel move or change size.
        p->AddComponent<engine::RectMask>();
        engine::Entity* i = world.CreateEntity("Image", p);
        i->AddComponent<engine::RectTransform>();
        image = i->AddComponent<engine::Image>();
        engine::Entity* t = world.CreateEntity("Text", p);
        t->AddComponent<engine::RectTransform>();
        text = t->AddComponent<engine::Text>();
        text->SetText("Level 1");
    }
    std::uint64_t Fingerprint() {
        return test_support::SceneFingerprint(world, world.screen.width, world.screen.height);
    }
};

// Both backends skip a frame when the world's change count has not moved, so every write
// that changes the picture must move it, and one that changes nothing must not (an idle
// frame would be drawn again). The whole-scene fingerprint is the judge of which is which.
TEST(SceneVersionTest, MovesExactlyWhenWhatIsDrawnChanges) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> write;
        // What the fingerprint is expected to do; the count is then held to the fingerprint.
        bool changes;
    };
    const Case cases[] = {
        {"camera size", [](Scene& s) { s.camera->SetOrthographicSize(7); }, true},
        {"camera size again", [](Scene& s) { s.camera->SetOrthographicSize(5); }, false},
        {"camera mask", [](Scene& s) { s.camera->SetCullingMask(1); }, true},
        {"camera depth", [](Scene& s) { s.camera->SetDepth(2); }, true},
        {"camera background", [](Scene& s) { s.camera->SetBackgroundColor(Color::White()); }, true},
        {"camera clear", [](Scene& s) { s.camera->SetClearColor(false); }, true},
        {"camera shade", [](Scene& s) { s.camera->SetBackgroundShade(0.3f); }, true},
        {"camera viewport",
         [](Scene& s) {
             s.camera->SetRect({0, 0, 0.5f, 1});
         },
         true},
        {"camera disabled", [](Scene& s) { s.camera->SetEnabled(false); }, true},
        {"camera moved",
         [](Scene& s) {
             // Keeps the z of -10 from the constructor, so the step of 1 along x is the only
             // difference.
             s.camera->transform().SetLocalPosition({1, 0, -10});
         },
         true},
        {"entity layer", [](Scene& s) { s.tile->entity()->SetLayer(3); }, true},
        {"entity layer again", [](Scene& s) { s.tile->entity()->SetLayer(0); }, false},
        {"tile order", [](Scene& s) { s.tile->SetSortingOrder(4); }, true},
        {"tile hidden", [](Scene& s) { s.tile->SetVisible(false); }, true},
        {"tile shown again", [](Scene& s) { s.tile->SetVisible(true); }, false},
        {"tile squashed", [](Scene& s) { s.tile->SetDrawScale(0.9f); }, true},
        {"tile shaken",
         [](Scene& s) {
             s.tile->SetDrawOffset({0.1f, 0});
         },
         true},
        {"tile tinted",
         [](Scene& s) {
             s.tile->SetDrawTint({2, 2, 2, 1});
         },
         true},
        {"tile tint again", [](Scene& s) { s.tile->SetDrawTint(Color::White()); }, false},
        {"tile size",
         [](Scene& s) {
             s.tile->SetSize({2, 2});
         },
         true},
        {"tile material gone", [](Scene& s) { s.tile->SetSharedMaterial(nullptr); }, true},
        {"tile colour",
         [](Scene& s) {
             s.tile->SetPropertyColor("_Color", {1, 0, 0, 1});
         },
         true},
        {"tile colour again", [](Scene& s) { s.tile->SetPropertyColor("_Color", Color::White()); },
         false},
        {"tile block",
         [](Scene& s) {
             // Starts from a copy of the tile's own block so that _Color stays in it and the
             // brightness is the one thing added.
             engine::MaterialPropertyBlock block = s.tile->propertyBlock();
             block.SetFloat("_Brightness", 1.3f);
             s.tile->SetPropertyBlock(block);
         },
         true},
        {"tile block again", [](Scene& s) { s.tile->SetPropertyBlock(s.tile->propertyBlock()); },
         false},
        {"shared material",
         [](Scene& s) {
             // The write goes to the material and the tile itself is never touched, yet the count
             // must move, because the tile draws with the material's properties: the path hashed
             // for _MainTex goes from atlas.png to other.png.
             engine::MaterialPropertyBlock shared = s.material->properties();
             shared.SetTexture("_MainTex", s.other);
             s.material->SetProperties(shared);
         },
         true},
        {"shared material again",
         [](Scene& s) { s.material->SetProperties(s.material->properties()); }, false},
        {"sprite", [](Scene& s) { s.picture->SetSprite(s.sprite); }, true},
        {"sprite colour",
         [](Scene& s) {
             // The picture has no sprite at this point, but its colour is hashed all the same, so
             // the write has to count.
             s.picture->SetColor({0, 0, 1, 1});
         },
         true},
        {"sprite size",
         [](Scene& s) {
             s.picture->SetSize({3, 1});
         },
         true},
        {"sprite shape",
         [](Scene& s) {
             engine::Shape shape = s.picture->shape();
             shape.cornerRadius = 0.2f;
             s.picture->SetShape(shape);
         },
         true},
        {"sprite shape again", [](Scene& s) { s.picture->SetShape(s.picture->shape()); }, false},
        {"particles emitted", [](Scene& s) { s.particles->Emit(3); }, true},
        {"canvas order", [](Scene& s) { s.canvas->SetSortingOrder(2); }, true},
        {"canvas reference",
         [](Scene& s) {
             // Assigned straight to the member, without a Set call, as are the panel's size, pivot
             // and position below; such writes must be noticed too.
             s.canvas->referenceResolution = {540, 960};
         },
         true},
        {"panel size",
         [](Scene& s) {
             s.panel->sizeDelta = {300, 50};
         },
         true},
        {"panel size again",
         [](Scene& s) {
             // The size a new RectTransform is expected to start with, so this write leaves every
             // rectangle where it was.
             s.panel->sizeDelta = {100, 100};
         },
         false},
        {"panel pivot",
         [](Scene& s) {
             s.panel->pivot = {0, 0};
         },
         true},
        {"panel stretched", [](Scene& s) { s.panel->Stretch(); }, true},
        {"panel moved",
         [](Scene& s) {
             s.panel->anchoredPosition = {20, 0};
         },
         true},
        {"image pivot",
         [](Scene& s) {
             // Reaches the rectangle of a child instead of the panel's: a write deeper in the
             // canvas has to be noticed as well.
             s.image->entity()->GetComponent<engine::RectTransform>()->pivot = {0, 0};
         },
         true},
        {"panel hidden", [](Scene& s) { s.panel->entity()->SetActive(false); }, true},
        {"image colour",
         [](Scene& s) {
             s.image->SetColor({1, 1, 1, 0.5f});
         },
         true},
        {"image colour again", [](Scene& s) { s.image->SetColor(Color::White()); }, false},
        {"image disabled", [](Scene& s) { s.image->SetEnabled(false); }, true},
        {"image sprite", [](Scene& s) { s.image->SetSprite(s.sprite); }, true},
        {"image fill", [](Scene& s) { s.image->SetFillAmount(0.5f); }, true},
        {"image aspect", [](Scene& s) { s.image->SetPreserveAspect(true); }, true},
        {"image shape",
         [](Scene& s) {
             engine::Shape shape;
             shape.lip = 4;
             s.image->SetShape(shape);
         },
         true},
        {"text", [](Scene& s) { s.text->SetText("Level 2"); }, true},
        {"text again", [](Scene& s) { s.text->SetText("Level 1"); }, false},
        {"text size", [](Scene& s) { s.text->SetFontSize(30); }, true},
        {"text bold", [](Scene& s) { s.text->SetBold(true); }, true},
        {"text alignment", [](Scene& s) { s.text->SetAlignment(engine::TextAnchor::UpperLeft); },
         true},
        {"text wrap", [](Scene& s) { s.text->SetWrap(false); }, true},
        {"text rotated", [](Scene& s) { s.text->transform().SetLocalRotation(10); }, true},
        {"entry opened", [](Scene& s) { engine::TextEntry::Open(s.world, {}); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so that one write cannot hide or add to the next.
        Scene s;
        // Called for its effect, with the result dropped: whatever it does to the count for a
        // newly built scene happens before the baseline is read, and a later difference comes from
        // the case.
        backend::SceneDrawer::SceneVersion(s.world);
        const std::uint64_t count = s.world.changeCount();
        // Runs between the baseline and the write, so the cases that expect no change also need
        // fingerprinting to leave the count alone.
        const std::uint64_t fingerprint = s.Fingerprint();
        c.write(s);
        // Read before the second fingerprint, so that nothing done while hashing can take part in
        // the answer.
        const bool counted = backend::SceneDrawer::SceneVersion(s.world) != count;
        const bool drawnDiffers = s.Fingerprint() != fingerprint;
        EXPECT_EQ(drawnDiffers, c.changes) << "the case itself";
        // Compared with the fingerprint instead of the table, so even when a case's expectation is
        // wrong this still tells whether count and picture agree.
        EXPECT_EQ(counted, drawnDiffers);
    }
}

// What moves by itself between frames: living particles and typing into an open entry.
TEST(SceneVersionTest, MovesWithParticlesAndTypingOnlyWhileTheyChange) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> before;  // done, then the count is taken
        // The one action measured; all that `before` did is already in the baseline.
        std::function<void(Scene&)> then;
        bool changes;
    };
    auto step = [](Scene& s) { s.world.Step(0.016f, 0.016f); };
    // Steps once after opening, so that the opening and the first step with the entry belong to
    // the baseline and the cases measure only the input that follows.
    auto open = [](Scene& s) {
        engine::TextEntry::Open(s.world, {});
        s.world.Step(0.016f, 0.016f);
    };
    const Case cases[] = {
        {"living particles", [](Scene& s) { s.particles->Emit(2); }, step, true},
        {"no particles", [](Scene&) {}, step, false},
        {"typed", open, [](Scene& s) { engine::DeliverText(s.world, "ab"); }, true},
        {"typed nothing", open, [](Scene& s) { engine::DeliverText(s.world, "\x01"); }, false},
        {"composing", open, [](Scene& s) { engine::DeliverComposition(s.world, "ka", 1); }, true},
        {"erased",
         [&](Scene& s) {
             // Calls the local lambda by reference, which holds because `open` outlives the table.
             open(s);
             // Gives Backspace something to take away; the "erased nothing" case presses the same
             // key without typing first and must leave the count still.
             engine::DeliverText(s.world, "ab");
         },
         [](Scene& s) { engine::DeliverKey(s.world, engine::KeyCode::Backspace); }, true},
        {"erased nothing", open,
         [](Scene& s) { engine::DeliverKey(s.world, engine::KeyCode::Backspace); }, false},
        {"closed", open, [](Scene& s) { engine::DeliverKey(s.world, engine::KeyCode::Escape); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        c.before(s);
        backend::SceneDrawer::SceneVersion(s.world);
        const std::uint64_t count = s.world.changeCount();
        const std::uint64_t fingerprint = s.Fingerprint();
        c.then(s);
        // In the "no particles" case a whole world step lies between the two readings, so stepping
        // by itself must not move the count.
        const bool counted = backend::SceneDrawer::SceneVersion(s.world) != count;
        EXPECT_EQ(s.Fingerprint() != fingerprint, c.changes) << "the case itself";
        EXPECT_EQ(counted, c.changes);
    }
}

}  // namespace
