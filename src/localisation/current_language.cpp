#include "localisation/current_language.h"

#include "localisation/language_info.h"
#include "platform/preference_store.h"

namespace Packs {

engine::Event<std::string>& CurrentLanguage::OnChangedLanguage() {
    static engine::Event<std::string> event;
    return event;
}

std::string CurrentLanguage::SelectedLanguage() {
    platform::PreferenceStore& store = platform::PreferenceStore::Shared();
    if (!store.HasKey(kPreferenceKey))
        return LanguageInfo::CurrentTwoLetterIsoLanguageName();
    return store.GetString(kPreferenceKey, LanguageInfo::CurrentTwoLetterIsoLanguageName());
}

void CurrentLanguage::SetSelectedLanguage(const std::string& code) {
    // A failed write is logged by the store and retried with its next write; the choice
    // still applies for this run.
    platform::PreferenceStore::Shared().SetString(kPreferenceKey, code);
    OnChangedLanguage().Raise(code);
}

}  // namespace Packs
