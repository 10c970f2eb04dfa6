#pragma once
// Asks for the rating popup when the player reaches one of the chosen level indexes.
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "saved_data/saved_data_object.h"

namespace Packs {

class AutoShowRatePopup : public engine::Component {
  public:
    std::vector<int> levelIndexShowRate;
    SavedDataIntObject* levelIndex = nullptr;
    engine::BoundEvent<> actionShowRatePopup;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void LevelIndexOnOnDataChanged(int index);
};

}  // namespace Packs
