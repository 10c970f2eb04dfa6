#pragma once
// Shows persisted floats: the first value alone, then all of them.
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "saved_data/saved_data_object.h"

namespace Packs {

class SavedFloatObjectView : public engine::Component {
  public:
    std::vector<SavedDataFloatObject*> targets;
    // The first value, 0 when there is no target.
    engine::BoundEvent<float> updateCallBackFirstFloat;
    engine::BoundEvent<std::vector<float>> updateCallBackFloats;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void TargetOnOnDataChanged(float value);
    void UpdateView();
};

}  // namespace Packs
