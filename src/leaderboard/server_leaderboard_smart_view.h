#pragma once
// The server's table in the virtualised list: one ItemView per row in sight.
#include <vector>

#include "engine/component.h"
#include "leaderboard/score_record_data.h"
#include "screens/smart_list_view.h"

namespace Packs {

class ServerLeaderboardSmartView : public engine::Component {
  public:
    SmartListView* smartListView = nullptr;

    // The player's own row, by which the player is found in the list; give it before Show.
    void SetPlayerRecord(const ScoreRecordData& scoreRecordData) {
        _playerRecord = scoreRecordData;
    }
    void Show(const std::vector<ScoreRecordData>& topScore);

  private:
    ScoreRecordData _playerRecord;
};

}  // namespace Packs
