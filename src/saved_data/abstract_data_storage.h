#pragma once
// A storage whose dictionary is read from one file in the data folder on first use and
// written back whole by SaveData. Reads and writes between saves touch memory only.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/world.h"
#include "saved_data/data_dict.h"
#include "saved_data/data_storage.h"

namespace Packs {

class AbstractDataStorage : public engine::Asset, public IDataStorage {
  public:
    std::string fileName;

    void SaveData(bool forceSave) override { TrySaveData(forceSave); }
    // A failed write is logged and leaves `_dataChanged` set, so the next save tries again.
    bool TrySaveData(bool forceSave) override;
    void LoadData() override;
    void DeleteAllData() override;
    void DeleteData(const std::string& key) override;
    StoredValue GetDataValue(const std::string& dataKey, StoredValue defaultValue) override;
    void SetData(const std::string& key, StoredValue data) override;
    // Logs the key and the file, keeps a copy of the file aside and stores the default.
    void ResetDamagedValue(const std::string& key, std::string_view problem,
                           StoredValue defaultValue) override;

  protected:
    // The dictionary in the file, or nullopt to have the next access try again.
    virtual std::optional<DataDict> GetDataFromFile(const std::filesystem::path& filePath) = 0;
    // Replaces the file's content; false with `error` filled when it could not.
    virtual bool WriteAllDataToFile(const std::filesystem::path& filePath,
                                    const DataDict& currentData, std::string& error) = 0;

    std::optional<DataDict> _currentData;
    // Starts set so that the first save after start-up writes.
    bool _dataChanged = true;

  private:
    // Where this run's copy of a file holding a value of the wrong kind went.
    std::filesystem::path _damagedCopy;

    DataDict* CurrentData();
    DataDict& LoadedData();
    std::filesystem::path DataPath() const;
};

}  // namespace Packs
