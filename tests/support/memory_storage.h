#pragma once
// A storage that keeps its dictionary in memory only, for tests of what sits on top.
#include "engine/world.h"
#include "saved_data/data_storage.h"

namespace testing_support {

class MemoryDataStorage : public engine::Asset, public Packs::IDataStorage {
  public:
    void SaveData(bool) override { ++saves; }
    void LoadData() override {}
    void DeleteAllData() override { data = Packs::DataDict{}; }
    void DeleteData(const std::string& key) override { data.DeleteData(key); }
    Packs::StoredValue GetDataValue(const std::string& key, Packs::StoredValue def) override {
        return data.GetData<Packs::StoredValue>(key, std::move(def));
    }
    void SetData(const std::string& key, Packs::StoredValue value) override {
        data.SetData(key, std::move(value));
    }
    Packs::DataDict data;
    int saves = 0;
};

// A persisted value of type T on `storage`, named `name`.
template <class T>
T* MakeSavedValue(engine::World& world, MemoryDataStorage* storage, const std::string& name) {
    T* value = world.CreateAsset<T>(name);
    value->sourceData.SetValue(storage);
    return value;
}

}  // namespace testing_support
