#pragma once
// Loads every storage when the game scene is created, saves them all every
// `deltaMinutesSaveData` minutes of game time, and when the application goes to the background.
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "saved_data/data_storage.h"
#include "saved_data/interface_object.h"

namespace Packs {

class DataManager : public engine::Component {
  public:
    bool loadDataOnCreate = false;
    float deltaMinutesSaveData = 0;
    engine::BoundEvent<> callBackBeforeSaveData;
    std::vector<InterfaceObject<IDataStorage>> dataSources;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnApplicationPause(bool paused) override;

  private:
    // Writes every storage in order and restarts the interval. A storage that fails (or a
    // missing one) is logged and the pass goes on with the next; false then.
    bool ForceSaveData();
    float GetTime() const;
    engine::Task IeAutoSave();

    float _lastSavedTime = 0;
};

}  // namespace Packs
