/*
 * Looks up the level row first because its map index selects the map; without a row reader, index
 * 0 is used.
 */
#include "board/level_and_map_reader.h"

namespace GameComponents {

LevelAndMapReader::Data LevelAndMapReader::GetData(int levelIndex) {
    Data data;
    if (levelConfigReader)
        data.levelConfig = levelConfigReader->GetConfig(levelIndex);
    if (mapReader)
        data.mapData = mapReader->GetMapData(data.levelConfig.map);
    return data;
}

}  // namespace GameComponents
