/*
 * Ties one avatar id to its picture and click callback; Setup replaces all three before calling
 * Active, so a cell can be set up again for another avatar.
 */
#include "leaderboard/avatar_item.h"

namespace Packs {

void AvatarItem::Setup(int id, engine::Sprite* avatar, std::function<void()> onClick) {
    _avatarId = id;
    actionSetAvatar.Invoke(avatar);
    _onClick = std::move(onClick);
    Active();
}

void AvatarItem::TriggerClick() {
    if (_onClick)
        _onClick();
}

void AvatarItem::SetView(bool isActive) {
    if (activeGroup != nullptr)
        activeGroup->SetActive(isActive);
    if (inActiveGroup != nullptr)
        inActiveGroup->SetActive(!isActive);
}

}  // namespace Packs
