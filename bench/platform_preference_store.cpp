// bench-deps: tt_platform
// Every set writes the whole store atomically with two fsyncs, so its cost is the disk's, not
// ours; this shows what one set costs at a realistic size, and what a read costs for contrast.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/preference_store.h"

namespace {

std::filesystem::path MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tt_bench_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    return pattern;
}

void FillTypicalKeys(platform::PreferenceStore& store) {
    for (int i = 0; i < 20; ++i) {
        store.SetInt("key" + std::to_string(i), i);
    }
}

void BM_PreferenceSetInt(benchmark::State& state) {
    const auto folder = MakeFolder();
    platform::PreferenceStore store(folder / "preferences.json");
    FillTypicalKeys(store);
    int value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.SetInt("IsFirstOpen", ++value));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PreferenceSetInt)->Unit(benchmark::kMicrosecond);

void BM_PreferenceGetInt(benchmark::State& state) {
    const auto folder = MakeFolder();
    platform::PreferenceStore store(folder / "preferences.json");
    FillTypicalKeys(store);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetInt("key7"));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PreferenceGetInt);

}  // namespace
