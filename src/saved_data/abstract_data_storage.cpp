#include "saved_data/abstract_data_storage.h"

#include <stdexcept>
#include <system_error>

#include "core/log.h"
#include "platform/data_folder.h"
#include "platform/file_io.h"

namespace Packs {

DataDict* AbstractDataStorage::CurrentData() {
    if (!_currentData) {
        const std::filesystem::path path = DataPath();
        // What a save cut short by a kill left behind; the file itself is whole.
        for (const std::filesystem::path& temp : platform::RemoveStaleTempFiles(path))
            core::Log::Warning("Removed Unfinished Save:{0}", temp.string());
        _currentData = GetDataFromFile(path);
        // Said once, at the start: the game goes on with what it read.
        std::string why;
        if (_currentData && !platform::CanReplace(path, &why))
            core::Log::Error("Cannot Save Data:{0} ({1}); progress of this run will not be kept",
                             path.string(), why);
    }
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

void AbstractDataStorage::ResetDamagedValue(const std::string& key, std::string_view problem,
                                            StoredValue defaultValue) {
    const std::filesystem::path path = DataPath();
    // One copy per run shows the damage; the file stays in use and the next save repairs it.
    std::error_code ec;
    if (_damagedCopy.empty() && std::filesystem::exists(path, ec))
        _damagedCopy = platform::CopyAside(path);
    core::Log::Error("Saved Data Wrong Kind:{0} \"{1}\" {2}; using its default, {3}", path.string(),
                     key, problem,
                     _damagedCopy.empty() ? std::string("no copy of the file kept")
                                          : "file kept as " + _damagedCopy.string());
    SetData(key, std::move(defaultValue));
}

void AbstractDataStorage::SetData(const std::string& key, StoredValue data) {
    LoadedData().SetData(key, std::move(data));
    _dataChanged = true;
}

}  // namespace Packs
