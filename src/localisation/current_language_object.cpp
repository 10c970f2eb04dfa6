/*
 * Forwards to the static CurrentLanguage and holds no state, so several of these assets would
 * still share one selection.
 */
#include "localisation/current_language_object.h"

#include "localisation/current_language.h"

namespace Packs {

void CurrentLanguageObject::SetLanguage(const LanguageInfo* language) {
    if (language)
        CurrentLanguage::SetSelectedLanguage(language->twoLetterIsoLanguageName);
}

std::string CurrentLanguageObject::GetSelectedLanguage() const {
    return CurrentLanguage::SelectedLanguage();
}

}  // namespace Packs
