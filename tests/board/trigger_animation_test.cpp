#include "board/trigger_animation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/animator.h"
#include "engine/entity.h"
#include "engine/render.h"
#include "support/engine_fixture.h"

namespace {

using GameComponents::TriggerAnimation;
using TriggerAnimationTest = testing_support::EngineTest;

struct Node {
    engine::Animator* animator;
    engine::SpriteRenderer* renderer;
};

Node AnimatedNode(engine::World& world, const std::map<std::string, GameComponents::Clip>* clips) {
    // Wired while inactive, as a tile is made from its prefab: it listens once enabled.
    engine::Entity* e = world.CreateEntity("Tile");
    e->SetActive(false);
    Node node{e->AddComponent<engine::Animator>(), e->AddComponent<engine::SpriteRenderer>()};
    auto* anim = e->AddComponent<TriggerAnimation>();
    anim->animator = node.animator;
    anim->renderer = node.renderer;
    anim->clips = clips;
    e->SetActive(true);
    return node;
}

// A few frames into each trigger the game sets, the tile's drawing shows its clip; what the
// table does not name, or a node without a table, stays as drawn.
TEST_F(TriggerAnimationTest, EachTileTriggerPlaysItsClipAndOthersLeaveTheDrawingAlone) {
    struct Case {
        const char* trigger;
        bool sharedTable;
        bool moves, grows, shrinks, tinted;
    };
    const Case cases[] = {
        {"WrongClick", true, true, false, false, true},
        {"Release", true, false, true, false, false},
        {"CancelTouch", true, false, true, false, false},
        {"FadeIn", true, false, false, true, false},
        {"Place", true, false, false, true, false},
        {"Destroy", true, false, true, false, true},
        {"Unknown", true, false, false, false, false},
        {"Destroy", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.trigger) + (c.sharedTable ? "" : " without clips"));
        Node node = AnimatedNode(world, c.sharedTable ? &TriggerAnimation::TileClips() : nullptr);
        backend.RunFrames(1);
        node.animator->SetTrigger(c.trigger);
        backend.RunFrames(3);
        const float scale = node.renderer->drawScale();
        const engine::Color tint = node.renderer->drawTint();
        EXPECT_EQ(node.renderer->drawOffset().x != 0, c.moves);
        EXPECT_EQ(scale > 1.001f, c.grows) << scale;
        EXPECT_EQ(scale < 0.999f, c.shrinks) << scale;
        EXPECT_EQ(tint.r != 1 || tint.g != 1 || tint.b != 1, c.tinted);
    }
}

}  // namespace
