// bench-deps: tt_saved_data
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "saved_data/json_codec.h"
#include "saved_data/nrbf_reader.h"
#include "saved_data/nrbf_writer.h"

namespace {

using namespace Packs;

// 1,000 keys of the kinds a game storage holds, a few sessions lists among them.
DataDict ThousandKeys() {
    DataDict dict;
    for (int i = 0; i < 1000; ++i) {
        const std::string key = "Key" + std::to_string(i);
        switch (i % 8) {
            case 0:
                dict.SetData(key, i);
                break;
            case 1:
                dict.SetData(key, static_cast<float>(i) / 7.0f);
                break;
            case 2:
                dict.SetData(key, static_cast<double>(i) / 3.0);
                break;
            case 3:
                dict.SetData(key, i % 3 == 0);
                break;
            case 4:
                dict.SetData(key, "Player name " + std::to_string(i));
                break;
            case 5:
                dict.SetData(key, EnumValue{"Packs.Leaderboard.TimeSpanType", i % 3});
                break;
            case 6:
                dict.SetData(key, MakeRecord("Packs.DataManager.BaseDataStorage.SerializedColor",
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
                dict.SetData(key, list);
            }
        }
    }
    return dict;
}

const DataDict& Dict() {
    static const DataDict dict = ThousandKeys();
    return dict;
}

std::filesystem::path TempFile(const char* name) {
    return std::filesystem::temp_directory_path() / name;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void BM_NrbfEncode(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(WriteNrbf(Dict()));
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * WriteNrbf(Dict()).size()));
}

void BM_NrbfDecode(benchmark::State& state) {
    const auto bytes = WriteNrbf(Dict());
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadNrbf(bytes));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_JsonEncode(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(EncodeJsonStorage(Dict()));
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * EncodeJsonStorage(Dict()).size()));
}

void BM_JsonDecode(benchmark::State& state) {
    const auto text = EncodeJsonStorage(Dict());
    std::string error;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeJsonStorage(text, error));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_NrbfFileRoundTrip(benchmark::State& state) {
    const auto path = TempFile("tiletrio_bench_storage.bin");
    for (auto _ : state) {
        const auto bytes = WriteNrbf(Dict());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        const std::string content = ReadAll(path);
        benchmark::DoNotOptimize(ReadNrbf(std::as_bytes(std::span(content))));
    }
    std::filesystem::remove(path);
}

void BM_JsonFileRoundTrip(benchmark::State& state) {
    const auto path = TempFile("tiletrio_bench_storage.json");
    std::string error;
    for (auto _ : state) {
        std::ofstream(path, std::ios::binary) << EncodeJsonStorage(Dict());
        benchmark::DoNotOptimize(DecodeJsonStorage(ReadAll(path), error));
    }
    std::filesystem::remove(path);
}

BENCHMARK(BM_NrbfEncode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NrbfDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JsonEncode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JsonDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NrbfFileRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JsonFileRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
