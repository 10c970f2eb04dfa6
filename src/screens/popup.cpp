/*
 * Shows and hides a dialog through its entity's active flag. Opening enables the buttons, moves
 * the entity after its siblings and activates it, then runs the hook, the bound event and the code
 * event in that order. Closing disables the buttons, triggers the animation and leaves the rest to
 * a task that waits animCloseTime before hiding.
 */
#include "screens/popup.h"

#include "core/log.h"
#include "engine/entity.h"

namespace Packs {

void Popup::SetButtonsInteractable(bool value) {
    auto* group = entity()->GetComponent<engine::CanvasGroup>();
    if (!group)
        group = entity()->AddComponent<engine::CanvasGroup>();
    group->interactable = value;
}

void Popup::Open() {
    SetButtonsInteractable(true);
    entity()->SetAsLastSibling();
    entity()->SetActive(true);
    OnOpen();
    onOpen.Invoke();
    EventOnOpen.Raise();
}

void Popup::Close() {
    Close(nullptr);
}

void Popup::Close(std::function<void()> actionClosed) {
    if (!Showing()) {
        core::Log::Warning("Cannot Close Because Showing = false!");
        return;
    }
    // The popup still shows during the close wait, so this flag is what keeps a second close task
    // from starting.
    if (_closing) {
        core::Log::Warning("Cannot Close Because Closing = true!");
        return;
    }
    SetButtonsInteractable(false);
    triggerAnimClose.Invoke();
    StartTask(IeClose(std::move(actionClosed)));
}

engine::Task Popup::IeClose(std::function<void()> actionClosed) {
    _closing = true;
    if (animCloseTime > 0)
        co_await engine::WaitSeconds{animCloseTime};
    OnClose();
    CloseImmediately();
    onClosed.Invoke();
    EventOnClose.Raise();
    // Cleared before actionClosed runs, so the callback finds closing() false and may open and
    // close this popup again.
    _closing = false;
    if (actionClosed)
        actionClosed();
}

bool Popup::Showing() const {
    return entity()->activeSelf();
}

void Popup::CloseImmediately() {
    entity()->SetActive(false);
}

}  // namespace Packs
