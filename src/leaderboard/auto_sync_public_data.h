#pragma once
// Fills in the player's country and, once per device, a random avatar, and posts the public
// data whenever it changes.
#include "engine/component.h"
#include "engine/task.h"
#include "leaderboard/avatar_getter.h"
#include "leaderboard/leaderboard_manager.h"
#include "leaderboard/location_finder.h"

namespace Packs {

class AutoSyncPublicData : public engine::Component {
  public:
    static constexpr float kPostInterval = 0.25f;
    static constexpr const char* kAutoRandomAvatarKey = "AutoRandomAvatar";

    LeaderboardManager* leaderboardManager = nullptr;
    LocationFinder* locationFinder = nullptr;
    AvatarGetter* avatarGetter = nullptr;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void LeaderboardManagerOnOnLoggedIn();
    engine::Task IePostPublicData(PublicData* data);

    // Kept in the preference store: true while the stored value is 0.
    bool NeedAutoRandomAvatar() const;
    void SetNeedAutoRandomAvatar(bool value);
};

}  // namespace Packs
