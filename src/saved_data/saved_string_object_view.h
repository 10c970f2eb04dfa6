/*
 * Declares a view of one target that inherits its subscribing and redrawing and adds just the
 * event receiving the string.
 */
#pragma once
// Shows a persisted string.
#include <string>
#include "engine/event.h"
#include "saved_data/saved_data_object.h"
#include "saved_data/saved_value_view.h"

namespace Packs {

class SavedStringObjectView : public SavedTargetView<SavedDataStringObject> {
  public:
    engine::BoundEvent<std::string> updateCallBack;

  private:
    void UpdateView() override;
};

}  // namespace Packs
