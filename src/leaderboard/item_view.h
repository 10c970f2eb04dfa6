#pragma once
// One row of the leaderboard list: rank (a medal for the first three), avatar, name,
// country and score; the player's own row looks different and follows renames.
#include <string>
#include <vector>
#include "localisation/text_localize_data.h"

#include "engine/animator.h"
#include "engine/entity.h"
#include "engine/event.h"
#include "engine/render.h"
#include "leaderboard/avatar_getter.h"
#include "leaderboard/leaderboard_manager.h"
#include "leaderboard/score_record_data.h"
#include "screens/obj_pooler.h"

namespace Packs {

class ItemView : public ObjPooler {
  public:
    static constexpr const char* kTopRankAnim = "TopRankAnim";

    LeaderboardManager* leaderboardManager = nullptr;
    AvatarGetter* avatarGetter = nullptr;
    std::vector<engine::Entity*> top3RankView;  // index = rank − 1
    std::vector<engine::Entity*> groupNormal;
    std::vector<engine::Entity*> groupPlayer;
    engine::BoundEvent<std::string> actionSetRankText;
    engine::BoundEvent<std::string> actionSetNameText;
    engine::BoundEvent<std::string> actionSetScoreText;
    engine::BoundEvent<std::string> actionSetCountryText;
    engine::BoundEvent<engine::Sprite*> actionSetAvatar;
    std::int32_t nameCharacterCount = 16;
    // "No Name" and the "(You)" before the player's name, in the current language; the
    // English words when unset.
    TextLocalizeData* noNameText = nullptr;
    TextLocalizeData* youPrefixText = nullptr;
    engine::Animator* animTopRank = nullptr;

    // Shared by every row: the player's new name.
    static inline engine::Event<std::string> OnCurrentPlayerNameChanged;

    void Setup(bool isPlayer, const ScoreRecordData& data);
    // Tells every enabled row; the player's rows take the name.
    void UpdateCurrentPlayerName(const std::string& newName) {
        OnCurrentPlayerNameChanged.Raise(newName);
    }
    bool isPlayer() const { return _isPlayer; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void UpdateName(const std::string& newName);
    void ItemViewOnCurrentPlayerNameChanged(std::string newName);

    bool _isPlayer = false;
};

}  // namespace Packs
