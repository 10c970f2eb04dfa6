#pragma once
// The button's side of the shared press feedback: hands its pointer notifications, and its own
// disabling, to each of its elements in order.
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "screens/button_template_element.h"

namespace Packs {

class ButtonTemplateHelper : public engine::Component,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler,
                             public engine::IPointerClickHandler {
  public:
    std::vector<ButtonTemplateElement*> elements;

    bool Interactable();
    void SetInteractable(bool value);
    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;
    void OnPointerClick(const engine::PointerEventData& e) override;
    void TriggerOnPointDown() { OnPointerDown({}); }
    void TriggerOnPointUp() { OnPointerUp({}); }
    void TriggerOnPointClick() { OnPointerClick({}); }

  protected:
    void OnDisable() override;

  private:
    engine::Selectable* Control();
    engine::Ref<engine::Selectable> _selectable;
    bool _lookedUp = false;
};

}  // namespace Packs
