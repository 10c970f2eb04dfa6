#pragma once
// Fires one of three events after how a persisted int compares with `compareWithNumber`.
#include "engine/event.h"
#include "saved_data/saved_data_object.h"
#include "saved_data/saved_value_view.h"

namespace Packs {

class SavedIntConditionView : public SavedTargetView<SavedDataIntObject> {
  public:
    int compareWithNumber = 0;
    engine::BoundEvent<> onGreater;
    engine::BoundEvent<> onLess;
    engine::BoundEvent<> onEqual;

  private:
    void UpdateView() override;
};

}  // namespace Packs
