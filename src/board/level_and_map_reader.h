#pragma once
// The level row and its map, read together at level start.
#include "board/level_config_reader.h"
#include "board/map_reader.h"

namespace GameComponents {

class LevelAndMapReader : public engine::Asset {
  public:
    struct Data {
        LevelConfig levelConfig;
        MapData mapData;
    };

    LevelConfigReader* levelConfigReader = nullptr;
    MapReader* mapReader = nullptr;

    Data GetData(int levelIndex);
};

}  // namespace GameComponents
