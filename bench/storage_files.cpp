// bench-deps: tt_saved_data
// Saving and loading a 1,000-key dictionary through the file storages: what a pause save and a
// start-up load cost, atomic replace (two fsyncs) included.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/log.h"
#include "platform/data_folder.h"
#include "saved_data/binary_data_storage.h"
#include "saved_data/json_data_storage.h"
#include "storage_sample.h"

namespace {

using namespace Packs;

// The benchmark sample, written through the storage's own interface.
void Fill(IDataStorage& storage) {
    for (auto& [key, value] : ThousandKeys().Entries())
        storage.SetData(key, value);
}

// A private data folder for one benchmark, removed afterwards; the log stays quiet.
class BenchFolder {
  public:
    // Points the process-wide data folder at a new temporary one. Each benchmark declares this
    // object before its storages, so they are created with the folder in place and destroyed
    // before it is deleted.
    BenchFolder() {
        std::string pattern = std::filesystem::temp_directory_path() / "tt_bench_storage_XXXXXX";
        folder_ = ::mkdtemp(pattern.data());
        platform::SetDataFolder(folder_);
        core::Log::SetEnabled(false);
    }
    ~BenchFolder() {
        core::Log::SetEnabled(true);
        platform::SetDataFolder({});
        std::filesystem::remove_all(folder_);
    }
    // Throws if the file does not exist, so the name must be one that a storage has already saved
    // under.
    std::uintmax_t FileSize(const char* name) const {
        return std::filesystem::file_size(folder_ / name);
    }

  private:
    std::filesystem::path folder_;
};

// The dictionary is filled once, outside the loop, so each iteration writes the same 1,000 entries
// and only the save is timed. The file size is read after the last save.
template <class S>
void Save(benchmark::State& state, const char* fileName) {
    BenchFolder folder;
    S storage;
    storage.fileName = fileName;
    Fill(storage);
    for (auto _ : state)
        storage.SaveData(true);
    state.counters["file_bytes"] = static_cast<double>(folder.FileSize(fileName));
}

template <class S>
void Load(benchmark::State& state, const char* fileName) {
    BenchFolder folder;
    {
        // The writer lives only in this block and is gone before timing starts, so the loop can
        // get its data only from the file.
        S storage;
        storage.fileName = fileName;
        Fill(storage);
        storage.SaveData(true);
    }
    for (auto _ : state) {
        // A new object for each load, so that it starts empty; its construction and destruction
        // are timed as well.
        S fresh;
        fresh.fileName = fileName;
        fresh.LoadData();
        benchmark::DoNotOptimize(fresh.GetData("Key0", 0));
    }
}

// One storage keeps writing while a new one reads the file back each time, so an iteration costs a
// full round trip.
template <class S>
void SaveThenLoad(benchmark::State& state, const char* fileName) {
    BenchFolder folder;
    S storage;
    storage.fileName = fileName;
    Fill(storage);
    for (auto _ : state) {
        storage.SaveData(true);
        S fresh;
        fresh.fileName = fileName;
        fresh.LoadData();
        benchmark::DoNotOptimize(fresh.GetData("Key0", 0));
    }
}

// These wrappers choose the storage type and a file name for it, giving each benchmark a plain
// function to register.
void BM_BinaryStorageSave(benchmark::State& state) {
    Save<BinaryDataStorage>(state, "main.bin");
}
BENCHMARK(BM_BinaryStorageSave)->Unit(benchmark::kMicrosecond);
void BM_JsonStorageSave(benchmark::State& state) {
    Save<JsonDataStorage>(state, "main.json");
}
BENCHMARK(BM_JsonStorageSave)->Unit(benchmark::kMicrosecond);
void BM_BinaryStorageLoad(benchmark::State& state) {
    Load<BinaryDataStorage>(state, "main.bin");
}
BENCHMARK(BM_BinaryStorageLoad)->Unit(benchmark::kMicrosecond);
void BM_JsonStorageLoad(benchmark::State& state) {
    Load<JsonDataStorage>(state, "main.json");
}
BENCHMARK(BM_JsonStorageLoad)->Unit(benchmark::kMicrosecond);
void BM_BinaryStorageSaveThenLoad(benchmark::State& state) {
    SaveThenLoad<BinaryDataStorage>(state, "main.bin");
}
BENCHMARK(BM_BinaryStorageSaveThenLoad)->Unit(benchmark::kMicrosecond);
void BM_JsonStorageSaveThenLoad(benchmark::State& state) {
    SaveThenLoad<JsonDataStorage>(state, "main.json");
}
BENCHMARK(BM_JsonStorageSaveThenLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
