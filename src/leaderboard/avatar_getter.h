#pragma once
// Avatar index to picture. Only the index travels to the server; the pictures and their
// order come from the icon store.
#include <vector>

#include "engine/render.h"
#include "engine/world.h"
#include "icons/icon_store.h"
#include "leaderboard/leaderboard_manager.h"

namespace Packs {

class AvatarGetter : public engine::Asset {
  public:
    GameComponents::IconStore* iconStore = nullptr;
    LeaderboardManager* leaderboardManager = nullptr;

    engine::Sprite* GetCurrentAvatar();
    // Beyond the list: logged and wrapped round; below 0: the first picture.
    engine::Sprite* GetAvatar(int avatarId);
    const std::vector<engine::Sprite*>& GetAllAvatars() const;
};

}  // namespace Packs
