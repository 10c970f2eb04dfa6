#pragma once
// Raises `playSoundEvent` when an interactable button is pressed.
#include "engine/event.h"
#include "screens/button_template_element.h"

namespace Packs {

class PlaySoundButtonTemplate : public ButtonTemplateElement {
  public:
    engine::BoundEvent<> playSoundEvent;
    void OnPointerDown(ButtonTemplateHelper* helper) override;
    void OnPointerUp(ButtonTemplateHelper*) override {}
    void OnPointerClick(ButtonTemplateHelper*) override {}
    void OnViewDisable(ButtonTemplateHelper*) override {}
};

}  // namespace Packs
