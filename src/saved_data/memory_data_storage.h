#pragma once
// A storage that keeps its dictionary in memory only: the simulator keeps no progress on
// disk, and tests of what sits on top read the dictionary directly.
#include "engine/world.h"
#include "saved_data/data_storage.h"

namespace Packs {

class MemoryDataStorage : public engine::Asset, public IDataStorage {
  public:
    void SaveData(bool) override { ++saves; }
    void LoadData() override {}
    void DeleteAllData() override { data = DataDict{}; }
    void DeleteData(const std::string& key) override { data.DeleteData(key); }
    StoredValue GetDataValue(const std::string& key, StoredValue def) override {
        return data.GetData<StoredValue>(key, std::move(def));
    }
    void SetData(const std::string& key, StoredValue value) override {
        data.SetData(key, std::move(value));
    }

    DataDict data;
    int saves = 0;
};

}  // namespace Packs
