// bench-deps: tt_saved_data
// Saving and loading a 1,000-key dictionary through the file storages: what a pause save and a
// start-up load cost, atomic replace (two fsyncs) included.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/log.h"
#include "platform/data_folder.h"
#include "saved_data/binary_data_storage.h"
#include "saved_data/json_data_storage.h"

namespace {

using namespace Packs;

// 1,000 keys of the kinds a game storage holds.
void Fill(IDataStorage& storage) {
    for (int i = 0; i < 1000; ++i) {
        const std::string key = "Key" + std::to_string(i);
        switch (i % 8) {
            case 0:
                storage.SetData(key, i);
                break;
            case 1:
                storage.SetData(key, static_cast<float>(i) / 7.0f);
                break;
            case 2:
                storage.SetData(key, static_cast<double>(i) / 3.0);
                break;
            case 3:
                storage.SetData(key, i % 3 == 0);
                break;
            case 4:
                storage.SetData(key, "Player name " + std::to_string(i));
                break;
            case 5:
                storage.SetData(key, EnumValue{"Packs.Leaderboard.TimeSpanType", i % 3});
                break;
            case 6:
                storage.SetData(key, MakeRecord("Packs.DataManager.BaseDataStorage.SerializedColor",
                                                std::pair{"r", StoredValue{0.1f}},
                                                std::pair{"g", StoredValue{0.2f}},
                                                std::pair{"b", StoredValue{0.3f}},
                                                std::pair{"a", StoredValue{1.0f}}));
                break;
            default: {
                auto list = MakeRecordList("Packs.DataManager.BaseDataStorage.SessionData");
                for (int s = 0; s < 5; ++s) {
                    list->items.push_back(
                        MakeRecord("Packs.DataManager.BaseDataStorage.SessionData",
                                   std::pair{"time", StoredValue{DateTime{639333666000000000 + s,
                                                                          DateTimeKind::Local}}},
                                   std::pair{"length", StoredValue{Duration{1800000000}}}));
                }
                storage.SetData(key, list);
            }
        }
    }
}

// A private data folder for one benchmark, removed afterwards; the log stays quiet.
class BenchFolder {
  public:
    BenchFolder() {
        std::string pattern = std::filesystem::temp_directory_path() / "tt_bench_storage_XXXXXX";
        folder_ = ::mkdtemp(pattern.data());
        platform::SetDataFolder(folder_);
        engine::Log::SetEnabled(false);
    }
    ~BenchFolder() {
        engine::Log::SetEnabled(true);
        platform::SetDataFolder({});
        std::filesystem::remove_all(folder_);
    }
    std::uintmax_t FileSize(const char* name) const {
        return std::filesystem::file_size(folder_ / name);
    }

  private:
    std::filesystem::path folder_;
};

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
        S storage;
        storage.fileName = fileName;
        Fill(storage);
        storage.SaveData(true);
    }
    for (auto _ : state) {
        S fresh;
        fresh.fileName = fileName;
        fresh.LoadData();
        benchmark::DoNotOptimize(fresh.GetData("Key0", 0));
    }
}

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
