/*
 * Turns avatar ids into pictures by passing them straight to the icon store as indices, so
 * reordering the store changes what saved ids show.
 */
#include "leaderboard/avatar_getter.h"

namespace Packs {

engine::Sprite* AvatarGetter::GetCurrentAvatar() {
    return GetAvatar(leaderboardManager->CurrentPublicData.AvatarId());
}

engine::Sprite* AvatarGetter::GetAvatar(int avatarId) {
    return iconStore->GetIconByIndex(avatarId);
}

const std::vector<engine::Sprite*>& AvatarGetter::GetAllAvatars() const {
    return iconStore->GetAllIcons();
}

}  // namespace Packs
