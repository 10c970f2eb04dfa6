#pragma once
// Shows a persisted colour as an engine colour.
#include "engine/component.h"
#include "engine/event.h"
#include "engine/math.h"
#include "saved_data/saved_data_object.h"

namespace Packs {

class SavedColorObjectView : public engine::Component {
  public:
    SavedDataColorObject* target = nullptr;
    engine::BoundEvent<engine::Color> updateColorCallback;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void TargetOnOnDataChanged(SerializedColor value);
    void UpdateView();
};

}  // namespace Packs
