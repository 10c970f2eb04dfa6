#pragma once
// The keys a desktop player expects: Escape backs out of the top dialog or pauses, Enter
// presses the dialog's main button, Ctrl+Z undoes, F11 and Alt+Enter toggle full screen,
// Ctrl+Q saves and quits. An open text entry takes every key before these (text_entry.h).
#include <functional>

#include "engine/component.h"
#include "engine/ui.h"
#include "screens/popup_manager.h"

namespace app {

class DesktopKeys : public engine::Component {
  public:
    Packs::PopupEvent* popupEvent = nullptr;
    engine::Button* undo = nullptr;  // pressed as a tap would, allowance and all
    std::function<void()> pause;     // opens the pause dialog

  protected:
    void Update() override;
};

}  // namespace app
