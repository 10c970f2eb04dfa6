#pragma once
// Keeps the local best score and the server's score of the player in step: the larger wins
// on both sides after every fetch of the top list.
#include "engine/component.h"
#include "leaderboard/leaderboard_manager.h"
#include "leaderboard/top_score_data_object.h"
#include "saved_data/saved_data_object.h"

namespace Packs {

class SyncScore : public engine::Component {
  public:
    LeaderboardManager* leaderboardManager = nullptr;
    TopScoreDataObject* topScoreDataObject = nullptr;
    SavedDataIntObject* localScoreObject = nullptr;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void ProcessSync();
};

}  // namespace Packs
