/*
 * Fills a grid with one cell per avatar at each opening and keeps at most one selected. Selecting
 * only updates the preview; the player's data changes when Save runs.
 */
#include "leaderboard/popup_change_avatar.h"

#include "engine/entity.h"

namespace Packs {

void PopupChangeAvatar::Open() {
    Popup::Open();
    BuildGrid();
}

void PopupChangeAvatar::BuildGrid() {
    _pooler.InActiveAll();
    // The template lies in the same grid, so it is hidden to keep it from showing as an extra
    // cell.
    avatarItem->Inactive();
    // Cells are reused: the one selected at the last opening must not keep its look.
    if (_selectedAvatarItem != nullptr)
        _selectedAvatarItem->SetView(false);
    _selectedAvatarItem = nullptr;

    engine::Entity* grid = avatarItem->entity()->parent();
    const int current = leaderboardManager->CurrentPublicData.AvatarId();
    const std::vector<engine::Sprite*>& avatars = avatarGetter->GetAllAvatars();
    for (std::size_t i = 0; i < avatars.size(); ++i) {
        AvatarItem* item = _pooler.GetObj(avatarItem, grid);
        item->transform().SetLocalPosition({0, 0, 0});
        item->transform().SetLocalScale({1, 1, 1});
        // An avatar's id is its index in the getter's list, so reordering that list changes what
        // saved ids mean.
        const int id = static_cast<int>(i);
        item->Setup(id, avatars[i], [this, item] { Select(item); });
        if (id == current)
            Select(item);
    }
}

void PopupChangeAvatar::Select(AvatarItem* item) {
    // The old cell is cleared first, so choosing the same cell twice leaves it selected.
    if (_selectedAvatarItem != nullptr)
        _selectedAvatarItem->SetView(false);
    item->SetView(true);
    _selectedAvatarItem = item;
    actionSetPlayerAvatarView.Invoke(avatarGetter->GetAvatar(item->AvatarId()));
}

void PopupChangeAvatar::Save() {
    if (_selectedAvatarItem != nullptr) {
        leaderboardManager->CurrentPublicData.SetAvatar(_selectedAvatarItem->AvatarId());
    }
    Close();
}

}  // namespace Packs
