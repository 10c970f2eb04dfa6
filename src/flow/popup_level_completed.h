#pragma once
// Shown on a win: the stars one after another, the level's score added to the total, and
// the bonus and the rank change animated from the cached top list.
#include <utility>

#include "engine/event.h"
#include "engine/render.h"
#include "saved_data/saved_data_object.h"
#include "screens/popup.h"

namespace Packs {
class AvatarGetter;
class TopScoreDataObject;
}  // namespace Packs

namespace GameComponents {

class IncreaseAnim;
class LevelGeneratorInstance;
class StarView;

class PopupLevelCompleted : public Packs::Popup {
  public:
    StarView* starView = nullptr;
    LevelGeneratorInstance* levelGeneratorInstance = nullptr;
    IncreaseAnim* increaseAnim = nullptr;
    Packs::SavedDataIntObject* totalScore = nullptr;
    Packs::TopScoreDataObject* topScoreDataObject = nullptr;
    Packs::AvatarGetter* avatarGetter = nullptr;
    engine::BoundEvent<engine::Sprite*> actionSetAvatar;

    using Packs::Popup::Open;
    // Adds `scoreBonus` to the total score (persisted) as it opens.
    void Open(int star, int scoreBonus);
    void Replay();
    void Next();

  private:
    std::pair<int, int> GetRankData(int startScore, int endScore) const;
    // -1 without a cached top list. A score below every listed row gets the last listed rank.
    int GetRank(int score) const;
};

}  // namespace GameComponents
