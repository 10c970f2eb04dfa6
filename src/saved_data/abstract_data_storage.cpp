#include "saved_data/abstract_data_storage.h"

#include <stdexcept>
#include <system_error>

#include "core/log.h"
#include "platform/data_folder.h"

namespace Packs {

DataDict* AbstractDataStorage::CurrentData() {
    if (!_currentData)
        _currentData = GetDataFromFile(DataPath());
    return _currentData ? &*_currentData : nullptr;
}

DataDict& AbstractDataStorage::LoadedData() {
    DataDict* data = CurrentData();
    // Only a storage whose loader gave nothing gets here: using it is a programming error.
    if (data == nullptr)
        throw std::logic_error("Data of " + name + " could not be loaded");
    return *data;
}

std::filesystem::path AbstractDataStorage::DataPath() const {
    return platform::DataFolder() / fileName;
}

bool AbstractDataStorage::TrySaveData(bool forceSave) {
    if (!forceSave && !_dataChanged)
        return true;
    const std::filesystem::path path = DataPath();
    DataDict* data = CurrentData();
    std::string error = "no data loaded";
    if (data == nullptr || !WriteAllDataToFile(path, *data, error)) {
        core::Log::Error("Failed To Save Data:{0} {1}", path.string(), error);
        return false;
    }
    _dataChanged = false;
    core::Log::Info("Saved Data:{0}", path.string());
    return true;
}

void AbstractDataStorage::LoadData() {
    core::Log::Info("Call Load Data");
    if (CurrentData() == nullptr)
        core::Log::Info("Call Loaded Current Data But It null!");
}

void AbstractDataStorage::DeleteAllData() {
    const std::filesystem::path path = DataPath();
    core::Log::Error("Deleted All Data From {0}", path.string());
    // A missing file is already what was asked for; remove() reports it as no error.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (ec)
        core::Log::Error("Cannot delete {0}: {1}", path.string(), ec.message());
}

void AbstractDataStorage::DeleteData(const std::string& key) {
    LoadedData().DeleteData(key);
}

StoredValue AbstractDataStorage::GetDataValue(const std::string& dataKey,
                                              StoredValue defaultValue) {
    return LoadedData().GetData<StoredValue>(dataKey, std::move(defaultValue));
}

void AbstractDataStorage::SetData(const std::string& key, StoredValue data) {
    LoadedData().SetData(key, std::move(data));
    _dataChanged = true;
}

}  // namespace Packs
