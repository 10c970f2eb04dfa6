/*
 * Holds one pending callback, which marks the question as open until Answer delivers it.
 */
#include "reminders/popup_allow_reminders.h"

namespace Packs {

bool PopupAllowReminders::Ask(std::function<void(bool allowed)> answer) {
    if (_answer)
        return false;
    _answer = std::move(answer);
    Open();
    return true;
}

void PopupAllowReminders::Answer(bool allowed) {
    if (!_answer || closing())
        return;
    // Taken out before closing, so a repeated Answer finds nothing to deliver.
    auto answer = std::move(_answer);
    _answer = nullptr;
    Close();
    answer(allowed);
}

}  // namespace Packs
