#include "app/scenes/desktop_keys.h"

#include "engine/world.h"

namespace app {

void DesktopKeys::Update() {
    for (const engine::KeyPress& key : world().input.keysDown())
        OnKey(key);
}

void DesktopKeys::OnKey(const engine::KeyPress& key) {
    engine::World& w = world();
    if (key.key == engine::keys::F11 || (key.key == engine::keys::Enter && key.alt)) {
        w.screen.fullScreen = !w.screen.fullScreen;
        return;
    }
    if (key.ctrl && key.key == 'q') {
        // The play loop saves on the way out, as it does when the window is closed.
        w.application.quitRequested = true;
        return;
    }
    Packs::PopupManager* popups = popupEvent ? popupEvent->popupManager : nullptr;
    Packs::Popup* top = popups ? popups->TopShowingPopup() : nullptr;
    if (key.key == engine::keys::Escape) {
        if (!top) {
            if (pause)
                pause();
        } else if (top->closeOnBack && !top->closing()) {
            top->Close();
        }
        // A result screen has no way back: Escape leaves it be.
        return;
    }
    if (key.key == engine::keys::Enter && top && top->defaultButton) {
        top->defaultButton->Press();
        return;
    }
    // Like a tap, an undo reaches the board only when no dialog covers it.
    if (key.ctrl && key.key == 'z' && !top && help)
        help->Undo();
}

}  // namespace app
