/*
 * Draws one language button and, when pressed, changes the selection for the whole game. The press
 * redraws nothing directly: the change event reaches each enabled button, so the old one loses its
 * mark as the new one gains it. Setup supplies the language and redraws at once.
 */
#include "localisation/button_select_language.h"

#include "localisation/current_language.h"

namespace Packs {

void ButtonSelectLanguage::Setup(LanguageInfo* languageInfo) {
    _currentData = languageInfo;
    Active();
    UpdateView();
}

void ButtonSelectLanguage::TriggerClick() {
    if (_currentData)
        CurrentLanguage::SetSelectedLanguage(_currentData->twoLetterIsoLanguageName);
}

void ButtonSelectLanguage::UpdateView() {
    // A button enabled before its first Setup has nothing to show yet.
    if (!_currentData)
        return;
    const bool current =
        CurrentLanguage::SelectedLanguage() == _currentData->twoLetterIsoLanguageName;
    actionSetSprite.Invoke(current ? spriteCurrent : spriteNormal);
    actionSetLabel.Invoke(_currentData->nativeName);
}

void ButtonSelectLanguage::OnEnable() {
    CurrentLanguage::OnChangedLanguage().Subscribe(
        this, &ButtonSelectLanguage::CurrentLanguageOnOnChangedLanguage);
}

void ButtonSelectLanguage::OnDisable() {
    CurrentLanguage::OnChangedLanguage().Unsubscribe(
        this, &ButtonSelectLanguage::CurrentLanguageOnOnChangedLanguage);
}

// The code is not needed, because UpdateView reads the selection again and it is stored before the
// event is raised.
void ButtonSelectLanguage::CurrentLanguageOnOnChangedLanguage(std::string /*code*/) {
    UpdateView();
}

}  // namespace Packs
