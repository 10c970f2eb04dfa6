// bench-deps: tt_saved_data
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <nlohmann/json.hpp>

#include "saved_data/json_codec.h"
#include "saved_data/json_values.h"
#include "saved_data/nrbf_reader.h"
#include "saved_data/nrbf_writer.h"
#include "storage_sample.h"

// Every allocation of the program counts, so an encoder can show what it allocates per run.
std::atomic<long> allocations{0};

// Replaces the global operator; the library's default array and nothrow forms forward here, so
// they are counted too, while over-aligned allocations go through a separate overload and are not.
void* operator new(std::size_t size) {
    // Relaxed order is enough, because the counter only has to be exact and publishes no other
    // data between threads.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would read here as out of memory, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// The compiler takes these for the library's own and warns that malloc'd memory is deleted.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
// The size is ignored because free finds the block by its pointer; this form must still exist so
// that sized deletes end in free, matching the malloc above.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using namespace Packs;

// Allocations per iteration of the loop that ran since `before`.
void CountAllocations(benchmark::State& state, long before) {
    // `before` is read just before the loop, which leaves earlier allocations out: 3,000 more
    // after 1,000 iterations reports 3.
    state.counters["allocs_per_run"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}

// Built on the first call and shared by every benchmark after that, so all of them encode the same
// content.
const DataDict& Dict() {
    static const DataDict dict = ThousandKeys();
    return dict;
}

// Only forms the path and creates nothing; the round trips write the file and remove it
// themselves.
std::filesystem::path TempFile(const char* name) {
    return std::filesystem::temp_directory_path() / name;
}

// Binary mode keeps the bytes as they are on disk; a file that cannot be opened gives an empty
// string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void BM_NrbfEncode(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(WriteNrbf(Dict()));
    }
    // The size comes from one more encode after the loop, so it adds nothing to the measured time.
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * WriteNrbf(Dict()).size()));
}

// What a save encodes: into the buffer of the save before, so it allocates no bytes.
void BM_NrbfEncodeIntoBuffer(benchmark::State& state) {
    std::string bytes;
    // This first encode builds the shared dictionary and grows the buffer before the count is
    // read, so neither is charged to the loop.
    WriteNrbf(Dict(), bytes);
    const long before = allocations.load();
    for (auto _ : state) {
        WriteNrbf(Dict(), bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    CountAllocations(state, before);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_JsonEncodeIntoBuffer(benchmark::State& state) {
    std::string text;
    // As in the binary case, a warm-up that leaves the dictionary built and `text` grown before
    // counting starts.
    EncodeJsonStorage(Dict(), text);
    const long before = allocations.load();
    for (auto _ : state) {
        EncodeJsonStorage(Dict(), text);
        benchmark::DoNotOptimize(text.data());
    }
    CountAllocations(state, before);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The same text made the way the streaming encoder replaced: a whole document of tagged
// values first, then its dump.
void BM_JsonEncodeThroughDocument(benchmark::State& state) {
    std::string text;
    const long before = allocations.load();
    for (auto _ : state) {
        nlohmann::ordered_json document = nlohmann::ordered_json::object();
        auto& members = document.get_ref<nlohmann::ordered_json::object_t&>();
        Dict().ForEach([&](const std::string& key, const StoredValue& value) {
            // Appends straight to the vector beneath the ordered map. The map's own emplace
            // searches all earlier keys for a duplicate, about 500,000 comparisons for 1,000 keys;
            // skipping that relies on the dictionary's keys being distinct.
            members.Container::emplace_back(key, ToJson(value, JsonStyle::Tagged));
        });
        text.assign(kUtf8Bom);
        // -1 writes compact text without line breaks, false leaves non-ASCII characters unescaped,
        // and `replace` substitutes invalid UTF-8 where the default handler would throw.
        text += document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        benchmark::DoNotOptimize(text.data());
    }
    CountAllocations(state, before);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_NrbfDecode(benchmark::State& state) {
    // Encoded once outside the loop, so only decoding is timed.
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
        // The stream is a temporary, destroyed at the end of this statement; that flushes and
        // closes the file before ReadAll opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        const std::string content = ReadAll(path);
        // The span views `content` without copying, so the string has to stay alive while the
        // reader runs.
        benchmark::DoNotOptimize(ReadNrbf(std::as_bytes(std::span(content))));
    }
    std::filesystem::remove(path);
}

void BM_JsonFileRoundTrip(benchmark::State& state) {
    const auto path = TempFile("tiletrio_bench_storage.json");
    std::string error;
    for (auto _ : state) {
        // Here too the temporary stream closes at the semicolon, so the next line reads the
        // complete text.
        std::ofstream(path, std::ios::binary) << EncodeJsonStorage(Dict());
        benchmark::DoNotOptimize(DecodeJsonStorage(ReadAll(path), error));
    }
    std::filesystem::remove(path);
}

BENCHMARK(BM_NrbfEncode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NrbfEncodeIntoBuffer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NrbfDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JsonEncode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JsonEncodeIntoBuffer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JsonEncodeThroughDocument)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JsonDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NrbfFileRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JsonFileRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
