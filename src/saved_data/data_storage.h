#pragma once
// A string-keyed dictionary kept in one file. `GetData<T>` reads a value, storing the
// default under the key when it is absent.
#include <optional>
#include <string>
#include <string_view>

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

    // A value of another kind than asked for under `key` is damage, such as a flipped bit in
    // the file, not a reason to stop the game: the storage says which key, keeps what it can
    // of the damage, and stores `defaultValue` in its place. `problem` reads like
    // "is float, read as int32".
    virtual void ResetDamagedValue(const std::string& key, std::string_view problem,
                                   StoredValue defaultValue);

    template <class T>
    T GetData(const std::string& dataKey, T defaultValue) {
        return ReadValue<T>(
            dataKey, defaultValue, detail::ToStored(defaultValue),
            [](const StoredValue& s) { return detail::TryReadAs<T>(s); }, detail::WantedKind<T>());
    }
    // The value under `key` through `convert` (StoredValue to optional T); a value it refuses
    // is reset to the default as above.
    template <class T, class Convert>
    T ReadValue(const std::string& key, T defaultValue, StoredValue storedDefault, Convert convert,
                std::string_view wantedKind) {
        const StoredValue stored = GetDataValue(key, storedDefault);
        if (std::optional<T> value = convert(stored))
            return *std::move(value);
        ResetDamagedValue(key, detail::WrongKindText(KindName(stored), wantedKind),
                          std::move(storedDefault));
        return defaultValue;
    }
    template <class T>
    void SetValue(const std::string& key, T data) {
        SetData(key, detail::ToStored(std::move(data)));
    }
};

}  // namespace Packs
