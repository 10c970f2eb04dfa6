#pragma once
// Fires one of three events after how a persisted int compares with `compareWithNumber`.
#include "engine/component.h"
#include "engine/event.h"
#include "saved_data/saved_data_object.h"

namespace Packs {

class SavedIntConditionView : public engine::Component {
  public:
    SavedDataIntObject* target = nullptr;
    int compareWithNumber = 0;
    engine::BoundEvent<> onGreater;
    engine::BoundEvent<> onLess;
    engine::BoundEvent<> onEqual;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void TargetOnOnDataChanged(int value);
    void UpdateView();
};

}  // namespace Packs
