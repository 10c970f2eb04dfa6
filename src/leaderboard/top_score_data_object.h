#pragma once
// The last top list fetched from the server, with a fetch that retries until it succeeds.
#include <cstdint>
#include <optional>

#include "engine/event.h"
#include "engine/task.h"
#include "engine/world.h"
#include "leaderboard/leaderboard_manager.h"
#include "leaderboard/score_record_data.h"

namespace Packs {

class TopScoreDataObject : public engine::Asset {
  public:
    static constexpr float kRetrySeconds = 10;

    LeaderboardManager* leaderboardManager = nullptr;
    TopScoreType topScoreType = TopScoreType::TopScore;
    Packs::TimeSpanType timeSpanType = Packs::TimeSpanType::Today;
    std::int32_t recordFetchCount = 0;

    // Raised after the cached list was replaced; read it through TopScoreData().
    engine::Event<> OnFetched;

    // The cached list; null until the first fetch succeeded.
    const Packs::TopScoreData* TopScoreData() const {
        return _topScoreData ? &*_topScoreData : nullptr;
    }
    bool HaveData() const { return _topScoreData.has_value(); }
    bool Fetching() const { return _fetching; }

    // Starts a fetch unless one is under way.
    void Fetch();
    void DebugLogTopScore() const;

  private:
    engine::Task IeFetch();

    std::optional<Packs::TopScoreData> _topScoreData;
    bool _fetching = false;
    engine::TaskHandle _coFetch;
};

}  // namespace Packs
