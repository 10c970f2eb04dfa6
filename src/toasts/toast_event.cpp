/*
 * Turns both kinds of request into one event carrying finished text. A localised message is
 * translated when it is raised, so a later language change doesn't alter it.
 */
#include "toasts/toast_event.h"

#include "localisation/current_language.h"

namespace Packs {

void ToastEvent::InvokeEventShowToast(const std::string& message) {
    EventShowToast.Raise(message);
}

void ToastEvent::InvokeEventShowToastLocalize(const TextLocalizeData* text) {
    if (EventShowToast.Empty() || !text)
        return;
    EventShowToast.Raise(text->GetText(CurrentLanguage::SelectedLanguage()));
}

}  // namespace Packs
