#include "app/scenes/desktop_keys.h"

#include "engine/world.h"

namespace app {

void DesktopKeys::Update() {
    using engine::KeyCode;
    engine::World& w = world();
    const engine::Input& in = w.input;
    const engine::KeyModifiers none, ctrl{true, false}, alt{false, true};
    if (in.GetKeyDown(KeyCode::F11) || in.GetKeyDown(KeyCode::Return, alt))
        w.screen.fullScreen = !w.screen.fullScreen;
    // The play loop saves on the way out, as it does when the window is closed.
    if (in.GetKeyDown(KeyCode::Q, ctrl))
        w.application.quitRequested = true;
    Packs::PopupManager* popups = popupEvent ? popupEvent->popupManager() : nullptr;
    Packs::Popup* top = popups ? popups->TopShowingPopup() : nullptr;
    if (in.GetKeyDown(KeyCode::Escape)) {
        if (!top) {
            if (pause)
                pause();
        } else if (top->closeOnBack && !top->closing()) {
            top->Close();
        }
        // A result screen has no way back: Escape leaves it be.
    } else if (in.GetKeyDown(KeyCode::Return, none)) {
        if (top && top->defaultButton)
            top->defaultButton->Press();
    } else if (in.GetKeyDown(KeyCode::Z, ctrl) && !top && undo) {
        // Like a tap, an undo reaches the board only when no dialog covers it.
        undo->Press();
    }
}

}  // namespace app
