#pragma once
// Splits a fetched list into the player's own record and the table's rows.
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "leaderboard/score_record_data.h"

namespace Packs {

class TopScoreDataView : public engine::Component {
  public:
    engine::BoundEvent<ScoreRecordData> actionSetPlayerScoreRecord;
    engine::BoundEvent<std::vector<ScoreRecordData>> actionSetTopScoreRecord;

    void Setup(const TopScoreData& topScoreData) {
        actionSetPlayerScoreRecord.Invoke(topScoreData.userScore);
        actionSetTopScoreRecord.Invoke(topScoreData.topScore);
    }
};

}  // namespace Packs
