#pragma once
// Icon sets from an atlas description:
//   {"image": "icons.png", "width": W, "height": H, "origin": "top-left",
//    "sprites": [{"name": ..., "x": .., "y": .., "w": .., "h": ..}, ...]}
// ("icons" is accepted for "sprites"; without width and height the atlas is taken to end at
// its farthest picture; rectangles are measured from the top-left corner unless "origin" says
// "bottom-left").
#include <string>

#include "engine/world.h"
#include "icons/icon_store.h"

namespace GameComponents {

// A store with one sprite per atlas entry, all on one texture whose path is `imageDir`/image.
// Malformed text is logged and gives an empty store.
IconStore* LoadIconStoreFromAtlas(engine::World& world, const std::string& atlasJson,
                                  const std::string& imageDir);

// The number of pictures an atlas describes (0 when it cannot be read).
int CountAtlasIcons(const std::string& atlasJson);

}  // namespace GameComponents
