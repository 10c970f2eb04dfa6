#include <gtest/gtest.h>

#include <string>

#include "board/board_look.h"
#include "board/board_template.h"
#include "board/cell_in_tray.h"
#include "board/trigger_animation.h"
#include "engine/animator.h"
#include "engine/particles.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace GameComponents;

namespace {

class TileLookTest : public testing_support::EngineTest {
  protected:
    // A tray tile built as the board builds one, with the shipped look on it.
    CellInTray* TrayTile() {
        Entity* e = world.CreateEntity("CellInTray");
        e->SetActive(false);
        auto* cell = e->AddComponent<CellInTray>();
        cell->meshRenderer = e->AddComponent<MeshRenderer>();
        cell->anim = e->AddComponent<Animator>();
        cell->ps = e->AddComponent<ParticleSystem>();
        ShippedBoardLook(BoardConfig{}, nullptr, Packs::Style{}).trayCell(e);
        e->SetActive(true);
        return cell;
    }
};

// Each clip shows for a moment and then leaves the tile as it found it: a settled tile is drawn
// still, at its own size, place and colour.
TEST_F(TileLookTest, EveryTileClipButTheShrinkEndsWhereItBegan) {
    struct Case {
        const char* trigger;
        bool moves;   // sideways, midway
        bool tinted;  // a colour other than its own, midway
        float endScale;
    };
    const Case cases[] = {
        {"WrongClick", true, true, 1},    {"Release", false, false, 1},
        {"CancelTouch", false, false, 1}, {"FadeIn", false, false, 1},
        {"Place", false, false, 1},       {"Destroy", false, true, 0},
    };
    for (const Case& c : cases) {
        CellInTray* cell = TrayTile();
        MeshRenderer* r = cell->meshRenderer;
        cell->anim->SetTrigger(c.trigger);
        backend.RunFrames(4);
        EXPECT_EQ(r->drawOffset().x != 0, c.moves) << c.trigger;
        EXPECT_EQ(r->drawTint() != Color::White(), c.tinted) << c.trigger;
        backend.RunSeconds(1);
        EXPECT_FLOAT_EQ(r->drawScale(), c.endScale) << c.trigger;
        EXPECT_EQ(r->drawOffset(), (Vec2{0, 0})) << c.trigger;
        if (c.endScale == 1) {
            EXPECT_EQ(r->drawTint(), Color::White()) << c.trigger;
        }
        world.Destroy(cell->entity());
    }
}

TEST_F(TileLookTest, ALandingTileSparklesOnceAndThenKeepsStill) {
    CellInTray* cell = TrayTile();
    cell->PlayAnimationPlace();
    EXPECT_FALSE(cell->ps->particles().empty()) << "a puff as it lands";
    EXPECT_FALSE(cell->ps->isPlaying()) << "no sparkle keeps coming";
    backend.RunSeconds(1.5f);
    EXPECT_TRUE(cell->ps->particles().empty());
    EXPECT_FLOAT_EQ(cell->meshRenderer->drawScale(), 1);
}

}  // namespace
