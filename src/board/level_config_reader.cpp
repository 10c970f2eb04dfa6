/*
 * Parses the level table into a cached list of rows and answers lookups from it. GetConfig and
 * GetLevelCount both go through Rows, which parses again only when the source text differs from
 * the text it last parsed. A bad cell is logged but does not drop its row, so row numbers match
 * the places in the array.
 */
#include "board/level_config_reader.h"

#include <algorithm>
#include <limits>

#include "core/json_read.h"
#include "core/log.h"

namespace GameComponents {

namespace {

std::int32_t Column(const nlohmann::json& row, const char* key, int index) {
    std::int32_t value = 0;
    if (core::json_read::ReadInt(row, key, value) != core::json_read::IntStatus::Ok)
        core::Log::Error("Level {0}: Key \"{1}\" Is Missing Or Not An Integer", index, key);
    return value;
}

// The 1-based columns counted from 0; the lowest value stays lowest rather than overflow.
std::int32_t ZeroBased(std::int32_t oneBased) {
    // A cell of 1 becomes index 0 and a cell of 0 becomes -1, so users of these columns can meet a
    // negative index.
    return oneBased == std::numeric_limits<std::int32_t>::min() ? oneBased : oneBased - 1;
}

}  // namespace

const std::vector<LevelConfig>& LevelConfigReader::Rows() {
    const std::string& text = sourceFile ? sourceFile->text : std::string();
    if (_parsed && text == _parsedText)
        return _rows;
    // Set before the checks below, so a broken table is logged once and then stays an empty list
    // until the text changes.
    _parsed = true;
    _parsedText = text;
    _rows.clear();
    nlohmann::json table = core::json_read::Parse(text);
    if (table.is_discarded() || !table.is_array()) {
        core::Log::Error("Level Table Is Not A JSON Array");
        return _rows;
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        const nlohmann::json& row = table[i];
        int index = static_cast<int>(i);
        LevelConfig c;
        c.id = Column(row, "ID", index);
        c.mapId = ZeroBased(Column(row, "MapID", index));
        c.levelId = ZeroBased(Column(row, "LevelID", index));
        c.map = ZeroBased(Column(row, "Map", index));
        c.difficulty = Column(row, "Difficulty", index);
        c.baseGold = Column(row, "BaseGold", index);
        c.starGold1 = Column(row, "StarGold1", index);
        c.starGold2 = Column(row, "StarGold2", index);
        c.starGold3 = Column(row, "StarGold3", index);
        c.condition = Column(row, "Condition", index);
        _rows.push_back(c);
    }
    return _rows;
}

LevelConfig LevelConfigReader::GetConfig(int levelIndex) {
    const auto& rows = Rows();
    // An empty table would give std::clamp the bounds 0 and -1, which it does not allow. With
    // three rows, index 7 gives row 2 and index -1 gives row 0.
    if (rows.empty())
        return {};
    int index = std::clamp(levelIndex, 0, static_cast<int>(rows.size()) - 1);
    return rows[static_cast<std::size_t>(index)];
}

int LevelConfigReader::GetLevelCount() {
    return static_cast<int>(Rows().size());
}

void LevelConfigReader::FindMaxDifficult() {
    // Starting from 0 means that an empty table, or one with only negative values, logs 0.
    int maxDifficulty = 0;
    int count = GetLevelCount();
    for (int i = 0; i < count; ++i) {
        LevelConfig c = GetConfig(i);
        if (c.difficulty > maxDifficulty)
            maxDifficulty = c.difficulty;
    }
    core::Log::Info("Max Diff:{0}", maxDifficulty);
}

}  // namespace GameComponents
