/*
 * Passes storage operations on to whatever `target` resolves to at the time of the call, and keeps
 * no dictionary of its own.
 */
#pragma once
// A storage reference that can be re-pointed in one place: every call goes to `target`.
#include "engine/world.h"
#include "saved_data/data_storage.h"
#include "saved_data/interface_object.h"

namespace Packs {

class DataStorageBridge : public engine::Asset, public IDataStorage {
  public:
    // Must resolve to a storage before the first call.
    InterfaceObject<IDataStorage> target;

    void SaveData(bool forceSave) override { target.Value()->SaveData(forceSave); }
    // Forwarded because the inherited version would report success whatever the target's write
    // did.
    bool TrySaveData(bool forceSave) override { return target.Value()->TrySaveData(forceSave); }
    void LoadData() override { target.Value()->LoadData(); }
    void DeleteAllData() override { target.Value()->DeleteAllData(); }
    void DeleteData(const std::string& key) override { target.Value()->DeleteData(key); }
    StoredValue GetDataValue(const std::string& dataKey, StoredValue defaultValue) override {
        return target.Value()->GetDataValue(dataKey, std::move(defaultValue));
    }
    void SetData(const std::string& key, StoredValue data) override {
        target.Value()->SetData(key, std::move(data));
    }
    // Forwarded so that the target's own override runs, such as one that keeps a copy of the
    // damaged file.
    void ResetDamagedValue(const std::string& key, std::string_view problem,
                           StoredValue defaultValue) override {
        target.Value()->ResetDamagedValue(key, problem, std::move(defaultValue));
    }
};

}  // namespace Packs
