#pragma once
// The avatar pictures of the game's assets as an icon store.
#include <filesystem>

#include "engine/world.h"
#include "icons/icon_store.h"

namespace Packs {

// Reads the atlas description `atlasFile` (beside its picture). A missing or
// unreadable file is logged and gives an empty store.
GameComponents::IconStore* LoadAvatarIconStore(engine::World& world,
                                               const std::filesystem::path& atlasFile);

}  // namespace Packs
