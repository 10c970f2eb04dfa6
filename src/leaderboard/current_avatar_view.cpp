/*
 * Pushes the current avatar's picture to its listeners on enabling and again at each change of the
 * public data.
 */
#include "leaderboard/current_avatar_view.h"

namespace Packs {

void CurrentAvatarView::OnEnable() {
    leaderboardManager->CurrentPublicData.OnDataChanged.Subscribe(
        this, &CurrentAvatarView::CurrentPublicDataOnOnDataChanged);
    // Changes made while the view was disabled were not heard, so the picture is refreshed
    // straight away.
    CurrentPublicDataOnOnDataChanged();
}

void CurrentAvatarView::OnDisable() {
    leaderboardManager->CurrentPublicData.OnDataChanged.Unsubscribe(
        this, &CurrentAvatarView::CurrentPublicDataOnOnDataChanged);
}

void CurrentAvatarView::CurrentPublicDataOnOnDataChanged() {
    actionSetAvatar.Invoke(
        avatarGetter->GetAvatar(leaderboardManager->CurrentPublicData.AvatarId()));
}

}  // namespace Packs
