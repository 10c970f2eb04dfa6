#pragma once
// The frame every dialog of the game shares: a shade that takes every press, a centred
// rounded panel with a soft shadow and a title, and the open and close animation (the panel
// grows in, the shade fades in). Dialogs a player may simply leave get a close button.
//
//   PopupFrame f;
//   auto* popup = MakePopup<PopupPause>(ui, popups, "PopupPause", {860, 700}, "Paused", 0.2f, f);
//   ui.Button(f.panel, "Resume", ...);
#include <functional>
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
    const Style& style = ui.style();
    engine::RectTransform* rt = ui.Rect(manager, name, Anchors::Fill());
    frame.root = rt->entity();
    engine::Image* shade = ui.Panel(frame.root, "Shade", Anchors::Fill(), style.shade, true);
    engine::Image* panel =
        ui.Panel(frame.root, "Panel", Anchors::Centered(panelSize), style.panel, true);
    panel->SetShape(style.PanelShape());
    frame.panel = panel->entity();
    frame.title = ui.Label(frame.panel, "Title", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 140}, {0, -20}},
                           title, style.titleSize, style.darkText, true);
    auto* popup = frame.root->AddComponent<P>();
    popup->animCloseTime = closeSeconds;
    auto* anim = frame.root->AddComponent<PopupAnimation>();
    anim->panel = panel->entity()->GetComponent<engine::RectTransform>();
    anim->shade = shade;
    anim->closeSeconds = closeSeconds;
    popup->onOpen.AddListener([anim] { anim->PlayOpen(); });
    popup->triggerAnimClose.AddListener([anim] { anim->PlayClose(); });
    return popup;
}

// A round close button on the panel's upper right corner, standing out over its edge so that
// the title keeps the panel's whole width.
inline engine::Button* AddCloseButton(UiKit& ui, PopupFrame& frame, std::function<void()> close) {
    const float side = 100;
    engine::Button* button = ui.Button(frame.panel, "CloseCorner",
                                       {{1, 1}, {1, 1}, {0.5f, 0.5f}, {side, side}, {-14, -14}}, "",
                                       ui.style().danger, std::move(close));
    auto* face = button->entity()->GetComponent<engine::Image>();
    engine::Shape faceShape = face->shape();
    faceShape.cornerRadius = side / 2;
    face->SetShape(faceShape);
    ui.SetIcon(button, "close");
    return button;
}

}  // namespace Packs
