#include "saved_data/abstract_data_storage.h"

#include <stdexcept>
#include <system_error>

#include "core/log.h"
#include "engine/hidden_task_host.h"
#include "engine/task.h"
#include "platform/data_folder.h"
#include "platform/file_io.h"

namespace Packs {

// Hosts the frame task that reports a storage's background writes once they are done.
class AbstractDataStorage::WriteWatch : public engine::HiddenTaskHost {
  public:
    // Held weakly: a storage that goes first has reported its writes itself.
    engine::Task Watch(engine::Ref<AbstractDataStorage> storage) {
        // Polling for the frame or two a write takes keeps the loop awake until it can
        // report; nothing waits once the writes are reported.
        while (storage && storage->_writer && storage->_writer->Busy(storage->_channel))
            co_await engine::NextFrame{};
        if (storage && storage->_writer)
            storage->ReportFinishedWrites();
    }
};

AbstractDataStorage::~AbstractDataStorage() {
    FinishSaves();
}

void AbstractDataStorage::WriteInBackground(
    std::shared_ptr<platform::BackgroundFileWriter> writer) {
    FinishSaves();
    _writer = std::move(writer);
    if (_writer)
        _channel = _writer->Open();
}

bool AbstractDataStorage::FinishSaves() {
    if (!_writer)
        return true;
    _writer->Wait(_channel);
    return ReportFinishedWrites();
}

bool AbstractDataStorage::ReportFinishedWrites() {
    _outcomes.clear();
    _writer->TakeOutcomes(_channel, _outcomes);
    for (const platform::BackgroundFileWriter::Outcome& outcome : _outcomes) {
        _lastWriteFailed = !outcome.ok;
        if (outcome.ok) {
            core::Log::Info("Saved Data:{0}", outcome.path.string());
            continue;
        }
        core::Log::Error("Failed To Save Data:{0} {1}", outcome.path.string(), outcome.error);
        // What is in memory did not reach the disk: the next save, forced or not, writes it.
        _dataChanged = true;
    }
    return !_lastWriteFailed;
}

void AbstractDataStorage::WatchWrites() {
    // A storage made outside a world (a tool's, a benchmark's) reports at its next save.
    if (!hasWorld())
        return;
    WriteWatch* watch = engine::HiddenTaskHost::Obtain(world(), _watch, "SaveWatch");
    if (watch->RunningTaskCount() == 0)
        watch->StartTask(watch->Watch(engine::Ref<AbstractDataStorage>(this)));
}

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
    // Reported before anything else: a failed write sets `_dataChanged` again.
    const bool earlierWritten = !_writer || ReportFinishedWrites();
    if (!forceSave && !_dataChanged)
        return earlierWritten;
    const std::filesystem::path path = DataPath();
    DataDict* data = CurrentData();
    if (data == nullptr) {
        core::Log::Error("Failed To Save Data:{0} no data loaded", path.string());
        return false;
    }
    EncodeData(*data, _encoded);
    if (_writer) {
        // Cleared now so that a change made while the write runs is saved next time; a
        // write that fails sets it again when reported.
        _dataChanged = false;
        _writer->Write(_channel, path, _encoded);
        WatchWrites();
        return earlierWritten;
    }
    std::string error;
    if (!WriteAllDataToFile(path, error)) {
        core::Log::Error("Failed To Save Data:{0} {1}", path.string(), error);
        return false;
    }
    _dataChanged = false;
    core::Log::Info("Saved Data:{0}", path.string());
    return true;
}

bool AbstractDataStorage::WriteAllDataToFile(const std::filesystem::path& filePath,
                                             std::string& error) {
    return platform::AtomicWriteFile(filePath, _encoded, &error);
}

void AbstractDataStorage::LoadData() {
    core::Log::Info("Call Load Data");
    if (CurrentData() == nullptr)
        core::Log::Info("Call Loaded Current Data But It null!");
}

void AbstractDataStorage::DeleteAllData() {
    // A save still on its way would bring the file back after the delete.
    FinishSaves();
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
