/*
 * Builds the whole play scene under one root entity that stays inactive until everything is
 * connected. The order matters: the HUD fills the slots that Wire receives, the popups are created
 * next, and the popup manager is added last. Keys and HUD buttons reach popups through the shared
 * popup channel.
 */
#include "app/scenes/game_scene.h"

#include "app/scenes/desktop_keys.h"
#include "app/scenes/hud.h"
#include "app/scenes/settings_popup.h"
#include "engine/entity.h"
#include "engine/ui.h"
#include "flow/popup_pause.h"
#include "screens/install.h"

namespace app {

void BuildGameScene(engine::Installation& installation) {
    engine::World& world = installation.world();
    auto& screens = installation.Get<Packs::ScreensInstaller>();
    Packs::UiKit& ui = *screens.assets.ui;
    engine::Entity* root = world.CreateEntity("Game");
    root->SetActive(false);

    world.CreateEntity("EventSystem", root)->AddComponent<engine::EventSystem>();
    auto* keys = world.CreateEntity("DesktopKeys", root)->AddComponent<DesktopKeys>();
    Packs::PopupEvent* channel = screens.assets.popupEvent;
    keys->popupEvent = channel;
    // The manager does not exist yet at this point, so it is looked up at each key press; without
    // a manager or a pause popup the key does nothing.
    keys->pause = [channel] {
        if (auto* m = channel->popupManager())
            if (auto* p = m->GetPopup<GameComponents::PopupPause>())
                p->Open();
    };

    engine::SceneSlots slots;
    slots.root = root;
    slots.hud = ui.Canvas("HudCanvas", 0, root);
    HudParts hud = BuildHud(installation, slots.hud);
    slots.hudBottom = hud.bottomBand;
    keys->undo = hud.undo;

    engine::Entity* popupCanvas = ui.Canvas("PopupCanvas", 10, root);
    slots.popups = ui.Rect(popupCanvas, "Popups", Packs::Anchors::Fill())->entity();
    installation.Wire(slots);
    BuildSettingsPopup(installation, slots.popups);
    // The manager registers the popups below it, so it comes after all of them.
    auto* manager = slots.popups->AddComponent<Packs::PopupManager>();
    manager->popupEvent = screens.assets.popupEvent;

    // Activated only now, so no component starts with its pointers half filled.
    root->SetActive(true);
}

}  // namespace app
