/*
 * Both factories register the asset with the world and return it; Load uses the path as the
 * asset's name too.
 */
#include "board/text_asset.h"

#include <fstream>
#include <sstream>

#include "core/log.h"

namespace GameComponents {

TextAsset* TextAsset::Load(engine::World& world, const std::string& path) {
    auto* asset = world.CreateAsset<TextAsset>(path);
    asset->path = path;
    // Binary mode keeps the bytes as stored, with no line-ending translation.
    std::ifstream in(path, std::ios::binary);
    // The path is already set here, so even a failed load says where it looked.
    if (!in) {
        core::Log::Error("Cannot Read Text Asset: {0}", path);
        return asset;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    asset->text = buffer.str();
    return asset;
}

TextAsset* TextAsset::FromText(engine::World& world, std::string name, std::string text) {
    auto* asset = world.CreateAsset<TextAsset>(std::move(name));
    asset->text = std::move(text);
    return asset;
}

}  // namespace GameComponents
