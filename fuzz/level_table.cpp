// fuzz-deps: tt_board
#include <cstddef>
#include <cstdint>
#include <string>

#include "board/level_config_reader.h"
#include "board/text_asset.h"
#include "core/log.h"
#include "engine/world.h"

namespace {

struct Reader {
    Reader() {
        // Messages are still formatted, only not written anywhere.
        core::Log::ClearSinks();
        core::Log::SetEnabled(true);
        table = GameComponents::TextAsset::FromText(world, "levels", "");
        reader = world.CreateAsset<GameComponents::LevelConfigReader>("LevelConfigReader");
        reader->sourceFile = table;
    }
    engine::World world;
    GameComponents::TextAsset* table = nullptr;
    GameComponents::LevelConfigReader* reader = nullptr;
};

}  // namespace

// A level table of any shape reads as rows or as none, and every level index (clamped to the
// table) has a row, as the level flow asks for them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Reader fixture;
    fixture.table->text.assign(reinterpret_cast<const char*>(data), size);
    const int count = fixture.reader->GetLevelCount();
    if (count < 0) {
        __builtin_trap();
    }
    for (int index : {-1, 0, count / 2, count - 1, count}) {
        const GameComponents::LevelConfig row = fixture.reader->GetConfig(index);
        if (count == 0 && row.difficulty != 0) {
            __builtin_trap();
        }
    }
    fixture.reader->FindMaxDifficult();
    return 0;
}
