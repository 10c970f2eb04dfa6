#include "board/board_look.h"

#include "board/bottom_tray_view.h"
#include "board/hand_tutorial.h"
#include "board/trigger_animation.h"
#include "board/tutorial_view.h"
#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/entity.h"
#include "engine/particles.h"
#include "screens/ui_kit.h"

namespace GameComponents {

namespace {

void AnimateTile(engine::Entity* tile) {
    auto* anim = tile->AddComponent<TriggerAnimation>();
    anim->animator = tile->GetComponent<engine::Animator>();
    anim->renderer = tile->GetComponent<engine::Renderer>();
    anim->clips = &TriggerAnimation::TileClips();
}

// A tray tile lands with one small puff of warm sparkles, and then keeps still.
void AnimateTrayTile(engine::Entity* tile, const Packs::Style& style) {
    AnimateTile(tile);
    if (auto* ps = tile->GetComponent<engine::ParticleSystem>()) {
        ps->emissionRate = 0;
        ps->burstOnPlay = 10;
        ps->startColor = style.accent;
        ps->startSize = 0.13f;
        ps->startSpeed = 2.2f;
        ps->startLifetime = 0.35f;
    }
}

// The tray's look: a dark rounded shelf with a lit front edge and a soft shadow, a sunken
// place for each slot, drawn in the world just behind the tray tiles.
void AddTrayShelf(engine::Entity* tray, const BoardConfig& config, const Packs::Style& style) {
    engine::World& world = tray->world();
    engine::Entity* strip = world.CreateEntity("TrayBackground", tray);
    strip->transform().SetLocalPosition({0, 0, 0.5f});
    auto* back = strip->AddComponent<engine::SpriteRenderer>();
    back->SetColor(style.shelf);
    back->SetSize(TrayShelfSize(config));
    engine::Shape backShape = back->shape();
    backShape.cornerRadius = style.trayRadius;
    backShape.shade = 0.2f;
    backShape.lip = 0.07f;
    backShape.shadowBlur = 0.3f;
    backShape.shadowOffset = {0, -0.1f};
    backShape.shadowAlpha = 0.45f;
    back->SetShape(backShape);
    for (int i = 0; i < config.slotCount; ++i) {
        engine::Entity* slot = world.CreateEntity("SlotBackground", tray);
        float x = (static_cast<float>(i) - static_cast<float>(config.slotCount - 1) / 2) *
                  config.slotSpacing;
        slot->transform().SetLocalPosition({x, 0, 0.4f});
        auto* look = slot->AddComponent<engine::SpriteRenderer>();
        look->SetColor(style.slot);
        look->SetSize({0.98f, 1.06f});
        // Sunken: darker at the top, where the shelf's edge would shade it.
        engine::Shape lookShape = look->shape();
        lookShape.cornerRadius = style.slotRadius;
        lookShape.shade = -0.25f;
        look->SetShape(lookShape);
    }
}

// The tutorial's pointing hand, its fingertip on the tile to tap, pulsing gently.
void AddHandLook(engine::Entity* hand, engine::Sprite* picture) {
    engine::World& world = hand->world();
    engine::Entity* look = world.CreateEntity("HandLook", hand);
    look->transform().SetLocalPosition({0.12f, -0.42f, -2});
    auto* sprite = look->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite(picture);
    sprite->SetSize({0.85f, 0.85f});
    sprite->SetSortingOrder(10);
    sprite->SetDrawPulse({0.8f, 0.1f});
}

}  // namespace

engine::Vec2 TrayShelfSize(const BoardConfig& config) {
    return {config.slotSpacing * static_cast<float>(config.slotCount) + 0.3f, 1.35f};
}

BoardLook ShippedBoardLook(const BoardConfig& config, engine::Sprite* handPicture,
                           const Packs::Style& style) {
    BoardLook look;
    look.tile = AnimateTile;
    look.trayCell = [style](engine::Entity* e) { AnimateTrayTile(e, style); };
    look.board = [config, handPicture, style](const BoardParts& parts) {
        if (auto* cam = parts.root->GetComponentInChildren<engine::Camera>(true)) {
            cam->SetBackgroundColor(style.background);
            cam->SetBackgroundShade(style.backgroundShade);
        }
        if (parts.tray) {
            AddTrayShelf(parts.tray->entity(), config, style);
            // The triple's burst: bright, quick, outward.
            if (engine::ParticleSystem* burst = parts.tray->particleDestroy) {
                burst->startColor = style.accent;
                burst->startSize = 0.22f;
                burst->startSpeed = 3.6f;
                burst->startLifetime = 0.45f;
            }
        }
        if (parts.tutorial && parts.tutorial->handTutorial)
            AddHandLook(parts.tutorial->handTutorial->entity(), handPicture);
    };
    return look;
}

}  // namespace GameComponents
