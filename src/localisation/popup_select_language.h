#pragma once
// The popup in which the player picks the game's language: one button per language of a
// sample text, in that text's entry order.
#include "engine/entity.h"
#include "localisation/button_select_language.h"
#include "localisation/text_localize_data.h"
#include "screens/pooler.h"
#include "screens/popup.h"

namespace Packs {

class PopupSelectLanguage : public Popup {
  public:
    ButtonSelectLanguage* buttonSelectLanguage = nullptr;  // template; stays hidden
    engine::Entity* buttonStore = nullptr;
    TextLocalizeData* sampleData = nullptr;

    void UpdateView();

  protected:
    void OnOpen() override { UpdateView(); }

  private:
    Pooler _pooler;
};

}  // namespace Packs
