/*
 * Turns a JSON atlas description into a store of sprites that share one texture. Loading takes two
 * passes: the first collects the rectangles and their farthest edges, the second makes the
 * sprites, since flipping y needs the final height. List entries and icons match one to one, so
 * the count and the store's indices agree.
 */
#include "icons/icon_atlas.h"

#include <algorithm>

#include "core/json_read.h"
#include "core/log.h"

namespace GameComponents {

namespace {

// Takes the first key that holds an array, "sprites" before "icons". The result points into atlas,
// which must outlive it.
const nlohmann::json* SpriteList(const nlohmann::json& atlas) {
    if (!atlas.is_object())
        return nullptr;
    for (const char* key : {"sprites", "icons"})
        if (atlas.contains(key) && atlas[key].is_array())
            return &atlas[key];
    return nullptr;
}

}  // namespace

int CountAtlasIcons(const std::string& atlasJson) {
    nlohmann::json atlas = core::json_read::Parse(atlasJson);
    if (atlas.is_discarded())
        return 0;
    const nlohmann::json* list = SpriteList(atlas);
    return list ? static_cast<int>(list->size()) : 0;
}

IconStore* LoadIconStoreFromAtlas(engine::World& world, const std::string& atlasJson,
                                  const std::string& imageDir) {
    // Made before parsing, so a failed read still returns a store, only empty.
    auto* store = world.CreateAsset<IconStore>("IconStore");
    nlohmann::json atlas = core::json_read::Parse(atlasJson);
    const nlohmann::json* list = atlas.is_discarded() ? nullptr : SpriteList(atlas);
    if (!list) {
        core::Log::Error("Icon Atlas Cannot Be Read");
        return store;
    }
    struct Entry {
        std::string name;
        std::int32_t x, y, w, h;
    };
    std::vector<Entry> entries;
    std::int32_t farX = 0, farY = 0;
    for (const auto& sprite : *list) {
        Entry e{};
        if (sprite.is_object() && sprite.contains("name") && sprite["name"].is_string())
            e.name = sprite["name"].get<std::string>();
        bool ok = core::json_read::ReadInt(sprite, "x", e.x) == core::json_read::IntStatus::Ok &&
                  core::json_read::ReadInt(sprite, "y", e.y) == core::json_read::IntStatus::Ok &&
                  core::json_read::ReadInt(sprite, "w", e.w) == core::json_read::IntStatus::Ok &&
                  core::json_read::ReadInt(sprite, "h", e.h) == core::json_read::IntStatus::Ok;
        // The entry is logged but kept; dropping it would shift the index of every later icon.
        if (!ok)
            core::Log::Error("Icon Atlas Entry {0} Has No Rectangle", entries.size());
        farX = std::max(farX, e.x + e.w);
        farY = std::max(farY, e.y + e.h);
        entries.push_back(e);
    }
    std::int32_t width = 0, height = 0;
    core::json_read::ReadInt(atlas, "width", width);
    core::json_read::ReadInt(atlas, "height", height);
    // Without a positive size in the file, the farthest right and top or bottom edge of the
    // rectangles stands in.
    if (width <= 0)
        width = farX;
    if (height <= 0)
        height = farY;
    // Anything but an explicit "bottom-left" counts as top-left, including no origin.
    bool topLeft = !(atlas.contains("origin") && atlas["origin"] == "bottom-left");

    auto* texture = world.CreateAsset<engine::Texture>("IconAtlas");
    std::string image = atlas.contains("image") && atlas["image"].is_string()
                            ? atlas["image"].get<std::string>()
                            : std::string();
    texture->path = imageDir.empty() ? image : imageDir + "/" + image;
    texture->width = width;
    texture->height = height;
    for (const Entry& e : entries) {
        auto* sprite = world.CreateAsset<engine::Sprite>(e.name);
        sprite->texture = texture;
        // Sprite rectangles measure y from the bottom. With height 256, y = 10 and h = 64, a
        // top-left entry gets 256 - 10 - 64 = 182.
        float y = topLeft ? static_cast<float>(height - e.y - e.h) : static_cast<float>(e.y);
        sprite->rect = {static_cast<float>(e.x), y, static_cast<float>(e.w),
                        static_cast<float>(e.h)};
        // Using the width makes width divided by pixelsPerUnit 1 for any positive width; the floor
        // of 1 avoids a zero divisor.
        sprite->pixelsPerUnit = static_cast<float>(std::max(e.w, 1));
        store->icons.push_back(sprite);
    }
    return store;
}

}  // namespace GameComponents
