#pragma once
// Fetches one top list on request, for screens wired through bound events.
#include <cstdint>

#include "engine/component.h"
#include "engine/event.h"
#include "leaderboard/leaderboard_manager.h"

namespace Packs {

class LeaderboardGetTopHelper : public engine::Component {
  public:
    LeaderboardManager* leaderboardManager = nullptr;
    Packs::TimeSpanType timeSpanType = Packs::TimeSpanType::Today;
    TopScoreType topScoreType = TopScoreType::TopScore;
    engine::BoundEvent<> onStartGetData;
    engine::BoundEvent<Packs::TopScoreData> onGotData;
    engine::BoundEvent<> onFailed;
    std::int32_t recordCount = 0;
    // Only records ranked within [minRank, maxRank] reach onGotData; the player's own always.
    std::int32_t minRank = 0;
    std::int32_t maxRank = 0;

    Packs::TimeSpanType TimeSpanType() const { return timeSpanType; }
    void SetTimeSpanType(Packs::TimeSpanType value) { timeSpanType = value; }

    void GetData();
    void StopLastAction();

  private:
    void RequestTop();

    engine::TaskHandle _lastAction;
};

}  // namespace Packs
