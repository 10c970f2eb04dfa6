#pragma once
// One row of the in-game rank area: avatar, "#rank", name, score and country.
#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/render.h"
#include "leaderboard/avatar_getter.h"
#include "leaderboard/public_data.h"

namespace Packs {

class UserElementView : public engine::Component {
  public:
    AvatarGetter* avatarGetter = nullptr;
    engine::BoundEvent<std::string> actionSetRankString;
    engine::BoundEvent<std::string> actionSetNameString;
    engine::BoundEvent<std::string> actionSetScoreString;
    engine::BoundEvent<std::string> actionSetLocationString;
    engine::BoundEvent<engine::Sprite*> actionSetAvatar;
    std::int32_t maxNameCharacterCount = 10;

    // A rank of 0 or less shows "#--", a negative score "--".
    void Setup(int rank, const std::string& userName, int score, const PublicData& publicData);
    void Hide();

  private:
    std::string TruncateName(const std::string& originName, int characterCount) const;
};

}  // namespace Packs
