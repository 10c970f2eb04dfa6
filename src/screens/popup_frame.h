#pragma once
// The frame every dialog of the game shares: a shade that takes every press, a centred
// panel with a title, and the open and close animation.
//
//   PopupFrame f;
//   auto* popup = MakePopup<PopupPause>(ui, popups, "PopupPause", {860, 700}, "Paused", 0.2f, f);
//   ui.Button(f.panel, "Resume", ...);
#include <string>

#include "engine/entity.h"
#include "engine/math.h"
#include "screens/popup_animation.h"
#include "screens/ui_kit.h"

namespace Packs {

struct PopupFrame {
    engine::Entity* root = nullptr;
    engine::Entity* panel = nullptr;
    engine::Text* title = nullptr;
};

template <class P>
P* MakePopup(UiKit& ui, engine::Entity* manager, const std::string& name, engine::Vec2 panelSize,
             const std::string& title, float closeSeconds, PopupFrame& frame) {
    engine::RectTransform* rt = ui.Rect(manager, name, Anchors::Fill());
    frame.root = rt->entity();
    ui.Panel(frame.root, "Shade", Anchors::Fill(), palette::kShade, true);
    engine::Image* panel =
        ui.Panel(frame.root, "Panel", Anchors::Centered(panelSize), palette::kPanel, true);
    frame.panel = panel->entity();
    frame.title = ui.Label(frame.panel, "Title", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 140}, {0, -20}},
                           title, 76, palette::kDarkText, true);
    auto* popup = frame.root->AddComponent<P>();
    popup->animCloseTime = closeSeconds;
    auto* anim = frame.root->AddComponent<PopupAnimation>();
    anim->panel = panel->entity()->GetComponent<engine::RectTransform>();
    anim->closeSeconds = closeSeconds;
    popup->onOpen.AddListener([anim] { anim->PlayOpen(); });
    popup->triggerAnimClose.AddListener([anim] { anim->PlayClose(); });
    return popup;
}

}  // namespace Packs
