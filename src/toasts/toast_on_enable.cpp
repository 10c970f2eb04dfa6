/*
 * Sends its text to the channel at each enable; the channel ignores an unset text.
 */
#include "toasts/toast_on_enable.h"

namespace Packs {

void ToastOnEnable::OnEnable() {
    if (toastEvent)
        toastEvent->InvokeEventShowToastLocalize(text);
}

}  // namespace Packs
