#pragma once
// Shown on a loss: replay, or continue once per level attempt.
#include "engine/entity.h"
#include "engine/event.h"
#include "saved_data/saved_data_object.h"
#include "screens/popup.h"

namespace GameComponents {

class LevelGeneratorInstance;
class MapUserHelpExtensionInstance;

class PopupGameOver : public Packs::Popup {
  public:
    LevelGeneratorInstance* levelGeneratorInstance = nullptr;
    MapUserHelpExtensionInstance* mapUserHelpExtensionInstance = nullptr;
    engine::BoundEvent<> onTriggerContinue;
    Packs::SavedDataBoolObject* revived = nullptr;  // the board sets it after a continue
    engine::Entity* buttonRevive = nullptr;

    void Replay();
    void Continue();

  protected:
    void OnOpen() override;
};

}  // namespace GameComponents
