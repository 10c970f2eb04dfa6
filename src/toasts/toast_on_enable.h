#pragma once
// Asks for a localised toast each time its entity is shown: a word for the player about what
// the view beside it means (for example why a rank is missing).
#include "engine/component.h"
#include "localisation/text_localize_data.h"
#include "toasts/toast_event.h"

namespace Packs {

class ToastOnEnable : public engine::Component {
  public:
    ToastEvent* toastEvent = nullptr;
    TextLocalizeData* text = nullptr;

  protected:
    void OnEnable() override;
};

}  // namespace Packs
