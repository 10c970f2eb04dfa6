/*
 * Ties the subscription to the enabled state, so a disabled controller passes nothing on.
 * toastEvent must not be swapped while enabled, or OnDisable would unsubscribe from the wrong
 * channel.
 */
#include "toasts/toast_controller.h"

namespace Packs {

void ToastController::OnEnable() {
    if (toastEvent)
        toastEvent->EventShowToast.Subscribe(this, &ToastController::ToastEventOnEventShowToast);
}

void ToastController::OnDisable() {
    if (toastEvent)
        toastEvent->EventShowToast.Unsubscribe(this, &ToastController::ToastEventOnEventShowToast);
}

void ToastController::ToastEventOnEventShowToast(std::string message) {
    if (toastView)
        toastView->ShowToast(message);
}

}  // namespace Packs
