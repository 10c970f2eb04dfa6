/*
 * Reads an atlas file and turns it into an icon store, giving an empty one when reading fails.
 */
#include "icons/avatar_atlas.h"

#include "core/log.h"
#include "icons/icon_atlas.h"
#include "platform/file_io.h"

namespace Packs {

GameComponents::IconStore* LoadAvatarIconStore(engine::World& world,
                                               const std::filesystem::path& atlasFile) {
    std::string error;
    const auto text = platform::ReadFileBytes(atlasFile, &error);
    if (!text) {
        core::Log::Error("Cannot Read Avatars: {0}", error);
        return world.CreateAsset<GameComponents::IconStore>("AvatarIconStore");
    }
    // The atlas file's own folder is passed on, so the image name inside is taken relative to it.
    GameComponents::IconStore* store =
        GameComponents::LoadIconStoreFromAtlas(world, *text, atlasFile.parent_path().string());
    store->name = "AvatarIconStore";
    return store;
}

}  // namespace Packs
