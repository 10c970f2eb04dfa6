#pragma once
// Fires `onActive` or `onInactive` after a persisted bool.
#include "engine/component.h"
#include "engine/event.h"
#include "saved_data/saved_data_object.h"

namespace Packs {

class SavedBoolObjectView : public engine::Component {
  public:
    SavedDataBoolObject* target = nullptr;
    engine::BoundEvent<> onActive;
    engine::BoundEvent<> onInactive;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void UpdateView(bool value);
};

}  // namespace Packs
