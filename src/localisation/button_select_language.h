#pragma once
// One language of the language list: its name in itself, marked while it is the current one.
#include <string>

#include "engine/event.h"
#include "engine/render.h"
#include "localisation/language_info.h"
#include "screens/obj_pooler.h"

namespace Packs {

class ButtonSelectLanguage : public ObjPooler {
  public:
    engine::BoundEvent<std::string> actionSetLabel;
    engine::Sprite* spriteNormal = nullptr;
    engine::Sprite* spriteCurrent = nullptr;
    engine::BoundEvent<engine::Sprite*> actionSetSprite;

    void Setup(LanguageInfo* languageInfo);
    // Bound to the button's press.
    void TriggerClick();
    void UpdateView();
    LanguageInfo* language() const { return _currentData; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void CurrentLanguageOnOnChangedLanguage(std::string code);
    LanguageInfo* _currentData = nullptr;
};

}  // namespace Packs
