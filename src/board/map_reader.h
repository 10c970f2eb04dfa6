#pragma once
// Reads map files: {"p": [x, y, z], "l": [{"p": [x, y, z], "t": [[x, y, z], ...]}, ...]}.
#include <string>
#include <vector>

#include "board/map_data.h"
#include "board/text_asset.h"
#include "engine/world.h"

namespace GameComponents {

class MapReader : public engine::Asset {
  public:
    std::vector<TextAsset*> levels;  // the list index is the map index

    // `levelIndex` is a map index (clamped to the list); a new MapData at every call.
    MapData GetMapData(int levelIndex);

    // Converts one map text. Malformed parts are logged and read as empty or as the origin.
    static MapData Parse(const std::string& text);

  private:
    struct Cached {
        std::string text;
        MapData data;
        bool valid = false;
    };
    std::vector<Cached> _cache;
};

}  // namespace GameComponents
