#pragma once
// A two-way switch for a persisted bool (sound, music, vibration): shows `onView` or
// `offView`, and a tap on its entity inverts the value while its control is interactable.
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/ui.h"
#include "saved_data/saved_data_object.h"

namespace Packs {

class SwitchView : public engine::Component, public engine::IPointerClickHandler {
  public:
    SavedDataBoolObject* boolObject = nullptr;
    engine::Entity* onView = nullptr;
    engine::Entity* offView = nullptr;

    void OnPointerClick(const engine::PointerEventData& e) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    // The control's own flag; an entity without a control never switches.
    bool IsInteractable() const;
    void BoolObjectOnOnDataChanged(bool value);
    void UpdateView();
};

}  // namespace Packs
