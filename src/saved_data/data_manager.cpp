#include "saved_data/data_manager.h"

#include "core/log.h"
#include "engine/world.h"

namespace Packs {

void DataManager::Awake() {
    if (!loadDataOnCreate)
        return;
    for (const auto& source : dataSources) {
        IDataStorage* storage = source.Value();
        if (storage == nullptr)
            return;  // the reference has logged why
        storage->LoadData();
    }
}

void DataManager::OnEnable() {
    StartTask(IeAutoSave());
}

void DataManager::OnApplicationPause(bool paused) {
    if (paused)
        ForceSaveData();
}

bool DataManager::ForceSaveData() {
    callBackBeforeSaveData.Invoke();
    for (const auto& source : dataSources) {
        IDataStorage* storage = source.Value();
        if (storage == nullptr || !storage->TrySaveData(true))
            return false;
    }
    _lastSavedTime = GetTime();
    return true;
}

float DataManager::GetTime() const {
    return static_cast<float>(world().time.time);
}

engine::Task DataManager::IeAutoSave() {
    for (;;) {
        if (GetTime() - _lastSavedTime > deltaMinutesSaveData * 60) {
            if (!ForceSaveData()) {
                // Like an error escaping the task: no more automatic saves until re-enabled.
                core::Log::Error("Automatic save stopped: a storage could not be saved");
                co_return;
            }
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace Packs
