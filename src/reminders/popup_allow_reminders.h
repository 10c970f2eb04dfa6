#pragma once
// The in-game question "Allow daily reminders?", asked once: the answer is kept.
#include <functional>

#include "screens/popup.h"

namespace Packs {

class PopupAllowReminders : public Popup {
  public:
    // Opens the question; `answer` hears true for Allow and false for Not now. False when a
    // question is already open.
    bool Ask(std::function<void(bool allowed)> answer);
    void Answer(bool allowed);

  private:
    std::function<void(bool)> _answer;
};

}  // namespace Packs
