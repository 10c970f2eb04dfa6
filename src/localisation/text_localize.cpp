/*
 * Looks up the text for the selected language and sends it to the listeners of actionSetText;
 * without data it only logs.
 */
#include "localisation/text_localize.h"

#include "core/log.h"
#include "engine/entity.h"
#include "localisation/current_language.h"

namespace Packs {

void TextLocalize::UpdateView() {
    if (!data) {
        core::Log::ErrorWithContext(this, "TextLocalize without a text on {0}", entity()->name);
        return;
    }
    actionSetText.Invoke(data->GetText(CurrentLanguage::SelectedLanguage()));
}

}  // namespace Packs
