/*
 * Checks the map files and the level table, printing a line for each problem and then a summary
 * with the total. RunLevelsCheck goes through the maps first, since level rows are tested against
 * how many there are. Both halves look at the raw JSON for its shape, then read the same text
 * through the game's own readers for the values. Problems go through one shared Report, whose
 * count decides the return value, so a bad file or row is recorded and the run carries on.
 */
#include "board/levels_check.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

#include "board/board_template.h"
#include "board/level_config_reader.h"
#include "board/map_reader.h"
#include "core/json_read.h"
#include "core/log.h"
#include "icons/icon_atlas.h"

namespace GameComponents {

namespace {

namespace fs = std::filesystem;

// Keep these in step with the keys LevelConfigReader::Rows reads: a column added there but not
// here would not be reported when absent.
const char* const kLevelKeys[] = {"ID",       "MapID",     "LevelID",   "Map",       "Difficulty",
                                  "BaseGold", "StarGold1", "StarGold2", "StarGold3", "Condition"};

bool ReadFile(const std::string& path, std::string& text) {
    // Binary mode keeps the bytes as they stand in the file. `text` is left untouched when the
    // file cannot be opened.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// Writes each problem at once and counts it, so the exit status follows from what was printed. The
// stream is held by reference and must outlive the report.
class Report {
  public:
    explicit Report(std::ostream& out) : out_(out) {}
    template <class... A>
    void Problem(const std::string& file, fmt::format_string<A...> format, A&&... args) {
        out_ << file << ": " << fmt::format(format, std::forward<A>(args)...) << '\n';
        ++problems_;
    }
    int problems() const { return problems_; }

  private:
    std::ostream& out_;
    int problems_ = 0;
};

// The size test is needed as well: [1, 2] holds nothing but integers and is still refused.
bool IsThreeIntegers(const nlohmann::json& value) {
    std::vector<int> ints;
    return core::json_read::ReadIntArray(value, ints) && ints.size() == 3;
}

// One line of the closing table; the counts stay 0 for a map whose check stopped early.
struct MapSummary {
    std::string file;
    int tiles = 0;
    int layers = 0;
};

// Checks one map's JSON shape, then reads it through the game's reader for the positions.
MapSummary CheckMap(const std::string& path, Report& report) {
    MapSummary summary{fs::path(path).filename().string()};
    const std::string& file = summary.file;
    std::string text;
    if (!ReadFile(path, text)) {
        report.Problem(file, "cannot be read");
        return summary;
    }
    nlohmann::json root = core::json_read::Parse(text);
    if (root.is_discarded()) {
        report.Problem(file, "JSON does not parse");
        return summary;
    }
    if (!root.is_object()) {
        report.Problem(file, "is not a JSON object");
        return summary;
    }
    if (!root.contains("p"))
        report.Problem(file, "key \"p\" is missing");
    else if (!IsThreeIntegers(root["p"]))
        report.Problem(file, "position \"p\" is not three integers");
    // A bad map position above does not stop the check, because the layers can still be examined;
    // without a layer list nothing is left to count, so the check ends here.
    if (!root.contains("l") || !root["l"].is_array()) {
        report.Problem(file, "key \"l\" is missing or not an array");
        return summary;
    }
    const nlohmann::json& layers = root["l"];
    for (std::size_t li = 0; li < layers.size(); ++li) {
        const nlohmann::json& layer = layers[li];
        // A broken layer is skipped rather than ending the check, and `li` still counts places in
        // the raw array, so later messages point at the right layer.
        if (!layer.is_object()) {
            report.Problem(file, "layer {}: is not an object", li);
            continue;
        }
        if (!layer.contains("p"))
            report.Problem(file, "layer {}: key \"p\" is missing", li);
        else if (!IsThreeIntegers(layer["p"]))
            report.Problem(file, "layer {}: position \"p\" is not three integers", li);
        if (!layer.contains("t") || !layer["t"].is_array()) {
            report.Problem(file, "layer {}: key \"t\" is missing or not an array", li);
            continue;
        }
        const nlohmann::json& tiles = layer["t"];
        for (std::size_t ti = 0; ti < tiles.size(); ++ti)
            if (!IsThreeIntegers(tiles[ti]))
                report.Problem(file, "layer {} tile {}: is not three integers", li, ti);
    }

    // From here on the counts and layer numbers describe the map as the reader returns it, not as
    // the raw JSON lists it.
    MapData map = MapReader::Parse(text);
    summary.layers = static_cast<int>(map.layers.size());
    summary.tiles = map.TotalIcon();
    // Twenty tiles leave a remainder of 2 and are reported; a map with no tiles leaves 0 and
    // passes.
    if (summary.tiles % 3 != 0)
        report.Problem(file, "tile count {} is not a multiple of three", summary.tiles);
    // Holds, for each final position, the layer and tile that took it first. try_emplace does not
    // overwrite, so a third tile on the same spot is also reported against the first.
    std::map<std::tuple<int, int, int>, std::pair<std::size_t, std::size_t>> seen;
    for (std::size_t li = 0; li < map.layers.size(); ++li) {
        const Layer& layer = map.layers[li];
        for (std::size_t ti = 0; ti < layer.cells.size(); ++ti) {
            // Offsets are added before comparing, so tiles of different layers can clash: layer
            // depth 1 with tile depth 0 ends up level with layer depth 0 and tile depth 1.
            Number3 p = map.position + layer.position + layer.cells[ti];
            auto [it, fresh] = seen.try_emplace(std::make_tuple(p.x, p.y, p.z), li, ti);
            if (!fresh)
                report.Problem(file,
                               "layer {} tile {}: same position and depth ({}, {}, {}) as layer {} "
                               "tile {}",
                               li, ti, p.x, p.y, p.z, it->second.first, it->second.second);
        }
    }
    return summary;
}

}  // namespace

int IconCountOfAtlasFile(const std::string& atlasFile) {
    std::string text;
    // Failure must not be given as 0: RunLevelsCheck skips the difficulty test for -1, whereas 0
    // would report each level with a positive difficulty.
    if (!ReadFile(atlasFile, text))
        return -1;
    nlohmann::json atlas = core::json_read::Parse(text);
    if (atlas.is_discarded())
        return -1;
    return CountAtlasIcons(text);
}

int RunLevelsCheck(const std::string& levelsFile, const std::string& mapsDir, std::ostream& out,
                   int iconCount) {
    Report report(out);
    std::vector<std::string> mapFiles = ListMapFiles(mapsDir);
    if (mapFiles.empty())
        report.Problem(mapsDir, "no map_*.json files");

    std::vector<MapSummary> maps;
    // A map that fails its check is still added, so the size of `maps` stays the number of files
    // found and one broken file does not push valid map numbers out of range.
    for (const std::string& path : mapFiles)
        maps.push_back(CheckMap(path, report));

    const std::string levelsName = fs::path(levelsFile).filename().string();
    std::string text;
    int levelCount = 0;
    if (!ReadFile(levelsFile, text)) {
        report.Problem(levelsName, "cannot be read");
    } else {
        nlohmann::json table = core::json_read::Parse(text);
        if (table.is_discarded()) {
            report.Problem(levelsName, "JSON does not parse");
        } else if (!table.is_array()) {
            report.Problem(levelsName, "is not a JSON array");
        } else {
            // Rows are read through the game's reader, so the check sees what the game plays.
            TextAsset source;
            // The reader is given a pointer to `source`, so `source` must stay alive for as long
            // as rows are read.
            source.text = text;
            LevelConfigReader reader;
            reader.sourceFile = &source;
            levelCount = reader.GetLevelCount();
            for (std::size_t i = 0; i < table.size(); ++i) {
                const nlohmann::json& row = table[i];
                if (!row.is_object()) {
                    report.Problem(levelsName, "level {}: is not an object", i);
                    continue;
                }
                for (const char* key : kLevelKeys) {
                    std::int32_t v = 0;
                    auto status = core::json_read::ReadInt(row, key, v);
                    if (status == core::json_read::IntStatus::Missing)
                        report.Problem(levelsName, "level {}: key \"{}\" is missing", i, key);
                    else if (status == core::json_read::IntStatus::NotInteger)
                        report.Problem(levelsName, "level {}: key \"{}\" is not an integer", i,
                                       key);
                }
                // The reader keeps one row for each array element, even one that is not an object,
                // so `i` means the same level in both.
                LevelConfig config = reader.GetConfig(static_cast<int>(i));
                if (iconCount >= 0 && config.difficulty > iconCount)
                    report.Problem(levelsName, "level {}: difficulty {} is above the icon count {}",
                                   i, config.difficulty, iconCount);
                // The row holds a 0-based index while the message shows the number as written in
                // the table. With 5 maps, a "Map" cell of 6 becomes 5, fails the test and is
                // printed as 6 (1..5).
                if (config.map < 0 || config.map >= static_cast<int>(maps.size()))
                    report.Problem(levelsName, "level {}: map {} is out of range (1..{})", i,
                                   config.map + 1, maps.size());
            }
        }
    }

    out << fmt::format("\nlevels: {}\nmaps: {}\n", levelCount, maps.size());
    out << fmt::format("{:<20} {:>6} {:>7}\n", "map", "tiles", "layers");
    // Maps are listed in the order ListMapFiles gave them, including those with problems.
    for (const MapSummary& m : maps)
        out << fmt::format("{:<20} {:>6} {:>7}\n", m.file, m.tiles, m.layers);
    out << fmt::format("{} problem(s)\n", report.problems());
    return report.problems() == 0 ? 0 : 1;
}

}  // namespace GameComponents
