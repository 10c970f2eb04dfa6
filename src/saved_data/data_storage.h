#pragma once
// A string-keyed dictionary kept in one file. `GetData<T>` reads a value, storing the
// default under the key when it is absent.
#include <string>

#include "saved_data/data_dict.h"
#include "saved_data/stored_value.h"

namespace Packs {

class IDataStorage {
  public:
    virtual ~IDataStorage() = default;
    virtual void SaveData(bool forceSave) = 0;
    virtual void LoadData() = 0;
    virtual void DeleteAllData() = 0;
    virtual void DeleteData(const std::string& key) = 0;
    // The stored value, or `defaultValue` after storing it under the key.
    virtual StoredValue GetDataValue(const std::string& dataKey, StoredValue defaultValue) = 0;
    virtual void SetData(const std::string& key, StoredValue data) = 0;
    // SaveData that also says whether its writes reached the file; a failure is logged by the
    // storage. Storages without a file of their own always succeed.
    virtual bool TrySaveData(bool forceSave) {
        SaveData(forceSave);
        return true;
    }

    template <class T>
    T GetData(const std::string& dataKey, T defaultValue) {
        return detail::ReadAs<T>(dataKey, GetDataValue(dataKey, detail::ToStored(defaultValue)));
    }
    template <class T>
    void SetValue(const std::string& key, T data) {
        SetData(key, detail::ToStored(std::move(data)));
    }
};

}  // namespace Packs
