#pragma once
// Shows a persisted double as text (always with a decimal point, whatever the device's
// language) and as a number.
#include <string>
#include "engine/event.h"
#include "saved_data/saved_data_object.h"
#include "saved_data/saved_value_view.h"

namespace Packs {

class SavedDoubleObjectView : public SavedTargetView<SavedDataDoubleObject> {
  public:
    engine::BoundEvent<std::string> actionChangedString;
    engine::BoundEvent<double> actionChangedDouble;

  private:
    void UpdateView() override { UpdateView(target->Value()); }
    // Shows the value the event carries.
    void TargetOnOnDataChanged(double value) override { UpdateView(value); }
    void UpdateView(double value);
};

}  // namespace Packs
