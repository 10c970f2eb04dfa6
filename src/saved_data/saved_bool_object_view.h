#pragma once
// Fires `onActive` or `onInactive` after a persisted bool.
#include "engine/event.h"
#include "saved_data/saved_data_object.h"
#include "saved_data/saved_value_view.h"

namespace Packs {

class SavedBoolObjectView : public SavedTargetView<SavedDataBoolObject> {
  public:
    engine::BoundEvent<> onActive;
    engine::BoundEvent<> onInactive;

  private:
    void UpdateView() override { UpdateView(target->Value()); }
    // Shows the value the event carries.
    void TargetOnOnDataChanged(bool value) override { UpdateView(value); }
    void UpdateView(bool value);
};

}  // namespace Packs
