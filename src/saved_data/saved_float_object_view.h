#pragma once
// Shows persisted floats: the first value alone, then all of them.
#include <vector>

#include "engine/event.h"
#include "saved_data/saved_data_object.h"
#include "saved_data/saved_value_view.h"

namespace Packs {

class SavedFloatObjectView : public SavedValueView<SavedDataFloatObject> {
  public:
    std::vector<SavedDataFloatObject*> targets;
    // The first value, 0 when there is no target.
    engine::BoundEvent<float> updateCallBackFirstFloat;
    engine::BoundEvent<std::vector<float>> updateCallBackFloats;

  private:
    std::vector<SavedDataFloatObject*> Sources() const override { return targets; }
    void UpdateView() override;
};

}  // namespace Packs
