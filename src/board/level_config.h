#pragma once
// One row of the level table. Only `map` and `difficulty` drive the game; the other columns
// are kept with the row for the content tools.
#include <cstdint>

namespace GameComponents {

struct LevelConfig {
    std::int32_t id = 0;
    std::int32_t mapId = 0;    // 0-based
    std::int32_t levelId = 0;  // 0-based
    std::int32_t map = 0;      // 0-based map index
    std::int32_t difficulty = 0;
    std::int32_t baseGold = 0;
    std::int32_t starGold1 = 0;
    std::int32_t starGold2 = 0;
    std::int32_t starGold3 = 0;
    std::int32_t condition = 0;
};

}  // namespace GameComponents
