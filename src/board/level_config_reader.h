#pragma once
// Reads rows of the level table (one JSON array, one object per level).
#include <string>
#include <vector>

#include "board/level_config.h"
#include "board/text_asset.h"
#include "engine/world.h"

namespace GameComponents {

class LevelConfigReader : public engine::Asset {
  public:
    TextAsset* sourceFile = nullptr;

    // The row of `levelIndex`, clamped to the table.
    LevelConfig GetConfig(int levelIndex);
    int GetLevelCount();
    // Diagnostic for content authors: logs the largest difficulty of the table.
    void FindMaxDifficult();

  private:
    // The text never changes while the game runs; parsing once is invisible to callers.
    const std::vector<LevelConfig>& Rows();
    std::string _parsedText;
    bool _parsed = false;
    std::vector<LevelConfig> _rows;
};

}  // namespace GameComponents
