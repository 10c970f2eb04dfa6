#pragma once
// Shows only the rank a persisted score would have on the cached list, with the list's
// name of the player and the score itself.
#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "leaderboard/top_score_data_object.h"
#include "saved_data/saved_data_object.h"

namespace Packs {

class ScoreToRank : public engine::Component {
  public:
    TopScoreDataObject* topScoreDataObject = nullptr;
    engine::BoundEvent<std::string> actionSetRankText;
    engine::BoundEvent<std::string> actionSetName;
    engine::BoundEvent<std::string> actionSetScoreText;

    // Chooses the value to rank and shows it at once.
    void SetScoreData(SavedDataIntObject* score);

    // The rank `scoreValue` would have in `data`: the rank of the first record (in the
    // server's order, which is not sorted again) scoring no more, else one past the last;
    // one better when the server holds a higher score of the player than `scoreValue`.
    static int GetRank(int scoreValue, const TopScoreData& data);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void TopScoreDataObjectOnOnFetched() { UpdateView(topScoreDataObject->TopScoreData()); }
    void ScoreObjectOnOnDataChanged(int value);
    void UpdateView(const TopScoreData* data);

    SavedDataIntObject* _scoreObject = nullptr;
};

}  // namespace Packs
