// bench-deps: tt_saved_data
// Saving and loading a 1,000-key dictionary through the file storages: what a pause save and a
// start-up load cost, atomic replace (two fsyncs) included. The InBackground saves are what
// the game's thread pays when a writer thread does the file's part (as in the game).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "core/log.h"
#include "platform/background_file_writer.h"
#include "platform/data_folder.h"
#include "platform/file_io.h"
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

// Counts the files the writer thread replaces, through the write steps' hook.
class ReplaceCounter {
  public:
    ReplaceCounter() {
        platform::SetAtomicWriteFailureHook([this](platform::AtomicWriteStep step) {
            if (step == platform::AtomicWriteStep::Rename)
                ++replaced_;
            return false;
        });
    }
    ~ReplaceCounter() { platform::SetAtomicWriteFailureHook({}); }
    int replaced() const { return replaced_.load(); }

  private:
    std::atomic<int> replaced_{0};
};

// Saves one after another, faster than a disk takes them: most are replaced by the next
// before their turn, as when every tap saves.
template <class S>
void SaveInBackground(benchmark::State& state, const char* fileName) {
    BenchFolder folder;
    ReplaceCounter counter;
    S storage;
    storage.fileName = fileName;
    storage.WriteInBackground(std::make_shared<platform::BackgroundFileWriter>());
    Fill(storage);
    for (auto _ : state)
        storage.SaveData(true);
    storage.FinishSaves();
    state.counters["files_replaced"] = counter.replaced();
}

// One save at a time, each on disk before the next (a pause, the automatic save).
template <class S>
void SaveInBackgroundOneByOne(benchmark::State& state, const char* fileName) {
    BenchFolder folder;
    S storage;
    storage.fileName = fileName;
    storage.WriteInBackground(std::make_shared<platform::BackgroundFileWriter>());
    Fill(storage);
    for (auto _ : state) {
        storage.SaveData(true);
        state.PauseTiming();
        storage.FinishSaves();
        state.ResumeTiming();
    }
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

void BM_BinaryStorageSave(benchmark::State& state) {
    Save<BinaryDataStorage>(state, "main.bin");
}
BENCHMARK(BM_BinaryStorageSave)->Unit(benchmark::kMicrosecond);
void BM_JsonStorageSave(benchmark::State& state) {
    Save<JsonDataStorage>(state, "main.json");
}
BENCHMARK(BM_JsonStorageSave)->Unit(benchmark::kMicrosecond);
void BM_BinaryStorageSaveInBackground(benchmark::State& state) {
    SaveInBackground<BinaryDataStorage>(state, "main.bin");
}
BENCHMARK(BM_BinaryStorageSaveInBackground)->Unit(benchmark::kMicrosecond);
void BM_JsonStorageSaveInBackground(benchmark::State& state) {
    SaveInBackground<JsonDataStorage>(state, "main.json");
}
BENCHMARK(BM_JsonStorageSaveInBackground)->Unit(benchmark::kMicrosecond);
void BM_BinaryStorageSaveInBackgroundOneByOne(benchmark::State& state) {
    SaveInBackgroundOneByOne<BinaryDataStorage>(state, "main.bin");
}
BENCHMARK(BM_BinaryStorageSaveInBackgroundOneByOne)->Unit(benchmark::kMicrosecond);
void BM_JsonStorageSaveInBackgroundOneByOne(benchmark::State& state) {
    SaveInBackgroundOneByOne<JsonDataStorage>(state, "main.json");
}
BENCHMARK(BM_JsonStorageSaveInBackgroundOneByOne)->Unit(benchmark::kMicrosecond);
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
