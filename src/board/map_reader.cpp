/*
 * Turns map text into MapData and keeps the parsed result of each level. GetMapData picks a text
 * by index and calls Parse only when the slot holds nothing yet or its text has changed. Both
 * overloads of ReadNumber3 go through Number3::FromArray, so a missing or malformed triple becomes
 * the origin and parsing goes on.
 */
#include "board/map_reader.h"

#include <algorithm>

#include "core/json_read.h"
#include "core/log.h"

namespace GameComponents {

namespace {

Number3 ReadNumber3(const nlohmann::json& object, const char* key) {
    std::vector<int> values;
    if (object.is_object() && object.contains(key))
        core::json_read::ReadIntArray(object[key], values);
    return Number3::FromArray(values);
}

Number3 ReadNumber3(const nlohmann::json& value) {
    std::vector<int> values;
    core::json_read::ReadIntArray(value, values);
    return Number3::FromArray(values);
}

}  // namespace

MapData MapReader::Parse(const std::string& text) {
    MapData map;
    nlohmann::json root = core::json_read::Parse(text);
    if (root.is_discarded() || !root.is_object()) {
        core::Log::Error("Map Is Not A JSON Object");
        return map;
    }
    map.position = ReadNumber3(root, "p");
    if (!root.contains("l") || !root["l"].is_array())
        return map;
    for (const auto& layerJson : root["l"]) {
        Layer layer;
        layer.position = ReadNumber3(layerJson, "p");
        if (layerJson.is_object() && layerJson.contains("t") && layerJson["t"].is_array())
            for (const auto& tile : layerJson["t"])
                layer.cells.push_back(ReadNumber3(tile));
        // A layer without a usable tile list is still added, with no cells.
        map.layers.push_back(std::move(layer));
    }
    return map;
}

MapData MapReader::GetMapData(int levelIndex) {
    if (levels.empty())
        return {};
    // With three levels, 7 becomes 2 and -1 becomes 0. The empty check must come first, since
    // clamp needs an upper bound that is not below the lower one.
    int index = std::clamp(levelIndex, 0, static_cast<int>(levels.size()) - 1);
    auto slot = static_cast<std::size_t>(index);
    if (_cache.size() != levels.size())
        _cache.assign(levels.size(), {});
    const std::string& text = levels[slot] ? levels[slot]->text : std::string();
    Cached& cached = _cache[slot];
    // The valid flag tells an unfilled slot from one that holds the result of an empty text.
    if (!cached.valid || cached.text != text) {
        cached.data = Parse(text);
        cached.text = text;
        cached.valid = true;
    }
    return cached.data;
}

}  // namespace GameComponents
