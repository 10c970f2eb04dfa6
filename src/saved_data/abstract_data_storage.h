#pragma once
// A storage whose dictionary is read from one file in the data folder on first use and
// written back whole by SaveData. Reads and writes between saves touch memory only.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/world.h"
#include "platform/background_file_writer.h"
#include "saved_data/data_dict.h"
#include "saved_data/data_storage.h"

namespace Packs {

class AbstractDataStorage : public engine::Asset, public IDataStorage {
  public:
    std::string fileName;

    // Waits for the saves handed to a background writer and reports them.
    ~AbstractDataStorage() override;

    // From now on a save encodes on the caller's thread and leaves the file to `writer`:
    // "Saved Data:" (or the failure) is logged once the file is replaced, at the first frame
    // after that when the storage lives in a world, else at the next save or at FinishSaves.
    void WriteInBackground(std::shared_ptr<platform::BackgroundFileWriter> writer);
    // Returns once every save handed over is on disk or has failed, both reported; false
    // when the last of them failed. A storage that writes itself has nothing to wait for.
    bool FinishSaves();

    void SaveData(bool forceSave) override { TrySaveData(forceSave); }
    // A failed write is logged and leaves `_dataChanged` set, so the next save tries again.
    // Writing in the background, false means that this save had no data to hand over, or
    // that the last save handed over earlier to have finished failed (reported by now).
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
    // The file's whole content in place of `out`'s, whose capacity is kept from save to save.
    virtual void EncodeData(const DataDict& currentData, std::string& out) = 0;

    std::optional<DataDict> _currentData;
    // Starts set so that the first save after start-up writes.
    bool _dataChanged = true;

  private:
    // Where this run's copy of a file holding a value of the wrong kind went.
    std::filesystem::path _damagedCopy;
    // The last save's bytes; kept for its capacity.
    std::string _encoded;
    std::shared_ptr<platform::BackgroundFileWriter> _writer;
    platform::BackgroundFileWriter::Channel _channel = 0;
    std::vector<platform::BackgroundFileWriter::Outcome> _outcomes;
    bool _lastWriteFailed = false;
    class WriteWatch;
    engine::Ref<WriteWatch> _watch;

    // Replaces the file with `_encoded` at once and atomically (a save cut short leaves the
    // old content or the new); false with `error` filled when it could not.
    bool WriteAllDataToFile(const std::filesystem::path& filePath, std::string& error);
    // Logs the background writes finished so far; false when the last one failed.
    bool ReportFinishedWrites();
    // Reports the writes as soon as they are done, from a frame task.
    void WatchWrites();

    DataDict* CurrentData();
    DataDict& LoadedData();
    std::filesystem::path DataPath() const;
};

}  // namespace Packs
