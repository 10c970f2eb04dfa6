// fuzz-deps: tt_board
#include <cstddef>
#include <cstdint>
#include <string>

#include "board/map_reader.h"
#include "core/log.h"

// Keeps the sums from being optimised away.
volatile std::int32_t g_placesSeen = 0;

// A map text of any shape reads as layers of tiles, and every tile has a place on the board
// (map, layer and tile offsets added as the board's cell generator adds them).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        core::Log::ClearSinks();
        core::Log::SetEnabled(true);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const GameComponents::MapData map = GameComponents::MapReader::Parse(text);
    int tiles = 0;
    std::int32_t mix = 0;
    for (const GameComponents::Layer& layer : map.layers) {
        for (const GameComponents::Number3& cell : layer.cells) {
            const GameComponents::Number3 place = map.position + layer.position + cell;
            mix ^= place.x ^ place.y ^ place.z;
            ++tiles;
        }
    }
    g_placesSeen = mix;
    if (tiles != map.TotalIcon()) {
        __builtin_trap();
    }
    return 0;
}
