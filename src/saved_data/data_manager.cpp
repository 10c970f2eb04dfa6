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
    bool allSaved = true;
    for (const auto& source : dataSources) {
        // One storage that cannot be written (logged by it) must not cost the others theirs.
        IDataStorage* storage = source.Value();
        allSaved = storage != nullptr && storage->TrySaveData(true) && allSaved;
    }
    _lastSavedTime = GetTime();
    return allSaved;
}

float DataManager::GetTime() const {
    return static_cast<float>(world().time.time);
}

engine::Task DataManager::IeAutoSave() {
    for (;;) {
        // A pass that failed is tried again after the next interval: a full disk clears up.
        if (GetTime() - _lastSavedTime > deltaMinutesSaveData * 60)
            ForceSaveData();
        // Until the interval is up the task sleeps on the clock, so an idle window may sleep
        // too; a save meanwhile (a pause) moves the end, which the next look finds.
        const float left = _lastSavedTime + deltaMinutesSaveData * 60 - GetTime();
        if (left > 0)
            co_await engine::WaitSeconds{left};
        else
            co_await engine::NextFrame{};
    }
}

}  // namespace Packs
