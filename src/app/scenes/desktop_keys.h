#pragma once
// The keys a desktop player expects: Escape backs out of the top dialog or pauses, Enter
// presses the dialog's main button, Ctrl+Z undoes, F11 and Alt+Enter toggle full screen,
// Ctrl+Q saves and quits. A text entry, while active, gets every key before these.
#include <functional>

#include "board/map_user_help_extension.h"
#include "engine/component.h"
#include "screens/popup_manager.h"

namespace app {

class DesktopKeys : public engine::Component {
  public:
    Packs::PopupEvent* popupEvent = nullptr;
    GameComponents::MapUserHelpExtensionInstance* help = nullptr;
    std::function<void()> pause;  // opens the pause dialog

  protected:
    void Update() override;

  private:
    void OnKey(const engine::KeyPress& key);
};

}  // namespace app
