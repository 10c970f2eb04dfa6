#pragma once
// Shows a persisted colour as an engine colour.
#include "engine/event.h"
#include "engine/math.h"
#include "saved_data/saved_data_object.h"
#include "saved_data/saved_value_view.h"

namespace Packs {

class SavedColorObjectView : public SavedTargetView<SavedDataColorObject> {
  public:
    engine::BoundEvent<engine::Color> updateColorCallback;

  private:
    void UpdateView() override;
};

}  // namespace Packs
