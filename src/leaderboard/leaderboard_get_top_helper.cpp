#include "leaderboard/leaderboard_get_top_helper.h"

#include <algorithm>

namespace Packs {

void LeaderboardGetTopHelper::GetData() {
    // Only the newest request may answer: a late reply for a period the player has left
    // would otherwise land under the tab now chosen.
    StopLastAction();
    onStartGetData.Invoke();
    leaderboardManager->WhenLoggedIn(
        this, [](LeaderboardGetTopHelper* self) { self->RequestTop(); },
        [](LeaderboardGetTopHelper* self) { self->onFailed.Invoke(); }, _lastAction);
}

void LeaderboardGetTopHelper::RequestTop() {
    engine::Ref<LeaderboardGetTopHelper> self(this);
    LeaderboardManager::TopScoreCallback onResult = [self](TopScoreData data) {
        if (!self)
            return;
        TopScoreData copy = data.Clone();
        const int low = self->minRank;
        const int high = self->maxRank;
        std::erase_if(copy.topScore,
                      [&](const ScoreRecordData& r) { return r.rank < low || r.rank > high; });
        self->onGotData.Invoke(copy);
    };
    LeaderboardManager::FailedCallback onFail = [self] {
        if (self)
            self->onFailed.Invoke();
    };
    _lastAction =
        leaderboardManager->GetTopScore(topScoreType, timeSpanType, recordCount, onResult, onFail);
}

void LeaderboardGetTopHelper::StopLastAction() {
    if (_lastAction.IsRunning())
        leaderboardManager->StopFrameTask(_lastAction);
}

}  // namespace Packs
