#pragma once
// A two-way switch for a persisted bool (sound, music, vibration): shows `onView` or
// `offView`, and a tap on its entity inverts the value while its control is interactable.
#include <vector>

#include "engine/entity.h"
#include "engine/ui.h"
#include "saved_data/saved_data_object.h"
#include "saved_data/saved_value_view.h"

namespace Packs {

class SwitchView : public SavedValueView<SavedDataBoolObject>, public engine::IPointerClickHandler {
  public:
    SavedDataBoolObject* boolObject = nullptr;
    engine::Entity* onView = nullptr;
    engine::Entity* offView = nullptr;

    void OnPointerClick(const engine::PointerEventData& e) override;

  private:
    std::vector<SavedDataBoolObject*> Sources() const override { return {boolObject}; }
    void UpdateView() override;
    // The control's own flag; an entity without a control never switches.
    bool IsInteractable() const;
};

}  // namespace Packs
