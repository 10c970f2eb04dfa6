#pragma once
// Shows a persisted string.
#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "saved_data/saved_data_object.h"

namespace Packs {

class SavedStringObjectView : public engine::Component {
  public:
    SavedDataStringObject* target = nullptr;
    engine::BoundEvent<std::string> updateCallBack;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void TargetOnOnDataChanged(std::string value);
    void UpdateView();
};

}  // namespace Packs
