#pragma once
// One record shown on its own, such as the player's row under the list.
#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/render.h"
#include "leaderboard/avatar_getter.h"
#include "leaderboard/score_record_data.h"

namespace Packs {

class ScoreRecordView : public engine::Component {
  public:
    engine::BoundEvent<std::string> actionSetName;
    engine::BoundEvent<int> actionSetScore;
    engine::BoundEvent<std::string> actionSetScoreText;
    engine::BoundEvent<int> actionSetRank;
    engine::BoundEvent<std::string> actionSetRankText;
    engine::BoundEvent<std::string> actionSetCountryText;
    engine::BoundEvent<engine::Sprite*> actionSetAvatar;
    AvatarGetter* avatarGetter = nullptr;
    std::int32_t nameLength = 16;

    void Setup(const ScoreRecordData& data);
    void Hide();
};

}  // namespace Packs
