#include "board/board_look.h"

#include "board/bottom_tray_view.h"
#include "board/hand_tutorial.h"
#include "board/pulse.h"
#include "board/trigger_animation.h"
#include "board/tutorial_view.h"
#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/entity.h"
#include "screens/ui_kit.h"

namespace GameComponents {

namespace {

void AnimateTile(engine::Entity* tile) {
    auto* anim = tile->AddComponent<TriggerAnimation>();
    anim->animator = tile->GetComponent<engine::Animator>();
    anim->renderer = tile->GetComponent<engine::Renderer>();
    anim->clips = TriggerAnimation::TileClips();
}

// The tray's look: a dark rounded strip with a lighter place for each slot, drawn in
// the world just behind the tray tiles.
void AddTrayShelf(engine::Entity* tray, const BoardConfig& config) {
    engine::World& world = tray->world();
    engine::Entity* strip = world.CreateEntity("TrayBackground", tray);
    strip->transform().localPosition = {0, 0, 0.5f};
    auto* back = strip->AddComponent<engine::SpriteRenderer>();
    back->color = {0.06f, 0.17f, 0.21f, 1};
    back->size = TrayShelfSize(config);
    for (int i = 0; i < config.slotCount; ++i) {
        engine::Entity* slot = world.CreateEntity("SlotBackground", tray);
        float x = (static_cast<float>(i) - static_cast<float>(config.slotCount - 1) / 2) *
                  config.slotSpacing;
        slot->transform().localPosition = {x, 0, 0.4f};
        auto* look = slot->AddComponent<engine::SpriteRenderer>();
        look->color = {0.11f, 0.27f, 0.32f, 1};
        look->size = {0.98f, 1.06f};
    }
}

// The tutorial's pointing hand, its fingertip on the tile to tap, pulsing gently.
void AddHandLook(engine::Entity* hand, engine::Sprite* picture) {
    engine::World& world = hand->world();
    engine::Entity* look = world.CreateEntity("HandLook", hand);
    look->transform().localPosition = {0.12f, -0.42f, -2};
    auto* sprite = look->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = picture;
    sprite->size = {0.85f, 0.85f};
    sprite->sortingOrder = 10;
    auto* pulse = look->AddComponent<Pulse>();
    pulse->renderer = sprite;
    pulse->amount = 0.1f;
}

}  // namespace

engine::Vec2 TrayShelfSize(const BoardConfig& config) {
    return {config.slotSpacing * static_cast<float>(config.slotCount) + 0.3f, 1.35f};
}

BoardLook ShippedBoardLook(const BoardConfig& config, engine::Sprite* handPicture) {
    BoardLook look;
    look.tile = AnimateTile;
    look.trayCell = AnimateTile;
    look.board = [config, handPicture](const BoardParts& parts) {
        if (auto* cam = parts.root->GetComponentInChildren<engine::Camera>(true))
            cam->backgroundColor = Packs::palette::kBackground;
        if (parts.tray)
            AddTrayShelf(parts.tray->entity(), config);
        if (parts.tutorial && parts.tutorial->handTutorial)
            AddHandLook(parts.tutorial->handTutorial->entity(), handPicture);
    };
    return look;
}

}  // namespace GameComponents
