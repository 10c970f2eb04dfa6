#pragma once
// The avatar choice: one pooled cell per picture, the current one selected. The choice only
// goes into the player's public data; the sync posts it.
#include "engine/event.h"
#include "engine/render.h"
#include "leaderboard/avatar_getter.h"
#include "leaderboard/avatar_item.h"
#include "leaderboard/leaderboard_manager.h"
#include "screens/pooler.h"
#include "screens/popup.h"

namespace Packs {

class PopupChangeAvatar : public Popup {
  public:
    AvatarGetter* avatarGetter = nullptr;
    AvatarItem* avatarItem = nullptr;  // the template cell lying in the grid
    LeaderboardManager* leaderboardManager = nullptr;
    engine::BoundEvent<engine::Sprite*> actionSetPlayerAvatarView;

    void Open() override;
    // Called by the confirm button. Before any cell is selected it only closes.
    void Save();

    AvatarItem* SelectedAvatarItem() const { return _selectedAvatarItem; }

  private:
    void BuildGrid();
    void Select(AvatarItem* item);

    Pooler _pooler;
    AvatarItem* _selectedAvatarItem = nullptr;
};

}  // namespace Packs
