#pragma once
// Keeps a picture on screen in step with the player's own avatar.
#include "engine/component.h"
#include "engine/event.h"
#include "engine/render.h"
#include "leaderboard/avatar_getter.h"
#include "leaderboard/leaderboard_manager.h"

namespace Packs {

class CurrentAvatarView : public engine::Component {
  public:
    LeaderboardManager* leaderboardManager = nullptr;
    AvatarGetter* avatarGetter = nullptr;
    engine::BoundEvent<engine::Sprite*> actionSetAvatar;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void CurrentPublicDataOnOnDataChanged();
};

}  // namespace Packs
