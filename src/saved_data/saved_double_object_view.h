#pragma once
// Shows a persisted double as text (always with a decimal point, whatever the device's
// language) and as a number.
#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "saved_data/saved_data_object.h"

namespace Packs {

class SavedDoubleObjectView : public engine::Component {
  public:
    SavedDataDoubleObject* target = nullptr;
    engine::BoundEvent<std::string> actionChangedString;
    engine::BoundEvent<double> actionChangedDouble;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void UpdateView(double value);
};

}  // namespace Packs
