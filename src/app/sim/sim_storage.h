#pragma once
// A storage that lives only as long as the run: the simulator keeps no progress on disk.
#include "engine/world.h"
#include "saved_data/data_storage.h"

namespace app::sim {

class SimStorage : public engine::Asset, public Packs::IDataStorage {
  public:
    void SaveData(bool) override {}
    void LoadData() override {}
    void DeleteAllData() override { _data = Packs::DataDict{}; }
    void DeleteData(const std::string& key) override { _data.DeleteData(key); }
    Packs::StoredValue GetDataValue(const std::string& key, Packs::StoredValue def) override {
        return _data.GetData<Packs::StoredValue>(key, std::move(def));
    }
    void SetData(const std::string& key, Packs::StoredValue value) override {
        _data.SetData(key, std::move(value));
    }

  private:
    Packs::DataDict _data;
};

}  // namespace app::sim
