/*
 * Ties a view's refresh to the shared language-change event while the component is enabled. The
 * code the event carries is ignored, because UpdateView takes no language.
 */
#include "localisation/language_follower.h"

#include "localisation/current_language.h"

namespace Packs {

void LanguageFollower::OnEnable() {
    CurrentLanguage::OnChangedLanguage().Subscribe(
        this, &LanguageFollower::CurrentLanguageOnOnChangedLanguage);
    UpdateView();
}

void LanguageFollower::OnDisable() {
    CurrentLanguage::OnChangedLanguage().Unsubscribe(
        this, &LanguageFollower::CurrentLanguageOnOnChangedLanguage);
}

void LanguageFollower::CurrentLanguageOnOnChangedLanguage(std::string /*code*/) {
    UpdateView();
}

}  // namespace Packs
