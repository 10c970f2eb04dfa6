#pragma once
// Shows persisted ints: each value plus `delta` (delta 1 shows a 0-based index 1-based), as
// numbers and as texts, all of them and the first one alone.
#include <string>
#include <vector>

#include "engine/event.h"
#include "saved_data/saved_data_object.h"
#include "saved_data/saved_value_view.h"

namespace Packs {

class SavedIntObjectView : public SavedValueView<SavedDataIntObject> {
  public:
    std::vector<SavedDataIntObject*> targets;
    int delta = 0;
    // The first value, 0 when there is no target.
    engine::BoundEvent<int> updateFirstIntCallBack;
    engine::BoundEvent<std::vector<int>> updateIntCallBack;
    // The first text, empty when there is no target.
    engine::BoundEvent<std::string> updateFirstStringCallBack;
    engine::BoundEvent<std::vector<std::string>> updateStringCallBack;

  private:
    std::vector<SavedDataIntObject*> Sources() const override { return targets; }
    void UpdateView() override;
};

}  // namespace Packs
