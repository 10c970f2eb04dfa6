/*
 * Runs the fetch as a task on the leaderboard manager's helper, looping through login, request and
 * a wait until a list arrives. The callbacks write shared flags, which the task reads after each
 * await. A success replaces the cache and raises OnFetched; a failure leaves the previous list
 * readable.
 */
#include "leaderboard/top_score_data_object.h"

#include <memory>

#include "core/log.h"

namespace Packs {

void TopScoreDataObject::Fetch() {
    // A fetch whose host was destroyed under it will never finish; let a new one start then.
    if (_fetching && _coFetch.IsRunning())
        return;
    // A task can still be running here only while _fetching is false; it is stopped so that two
    // loops do not fill the cache side by side.
    if (_coFetch.IsRunning())
        leaderboardManager->StopFrameTask(_coFetch);
    _coFetch = leaderboardManager->LeaderboardManagerHelper()->StartTask(IeFetch());
}

engine::Task TopScoreDataObject::IeFetch() {
    _fetching = true;
    while (true) {
        // Shared with the callbacks: they may outlive this frame when the task is stopped.
        auto success = std::make_shared<bool>(false);
        core::Log::Warning("Start Fetch!");
        bool loggedIn = leaderboardManager->LoggedIn();
        while (!loggedIn) {
            // Starts as false, so a login that ends without calling back counts as failed and is
            // tried again after the wait.
            auto reported = std::make_shared<bool>(false);
            LeaderboardManager::ResultCallback onLogin = [reported](bool ok) { *reported = ok; };
            engine::TaskHandle login = leaderboardManager->Login(onLogin);
            co_await login;
            loggedIn = *reported;
            if (!loggedIn)
                co_await engine::WaitSeconds{kRetrySeconds};
        }

        LeaderboardManager::TopScoreCallback onResult = [this, success](Packs::TopScoreData data) {
            *success = true;
            // Replaced before the event, so listeners read the new list; _fetching is cleared only
            // later, once the request task has ended.
            _topScoreData = data.Clone();
            OnFetched.Raise();
            core::Log::Warning("Fetched! Top Score Count: {0}; User: #{1} ({2})",
                               data.topScore.size(), data.userScore.rank, data.userScore.score);
        };
        LeaderboardManager::FailedCallback onFailed = [success] { *success = false; };
        engine::TaskHandle get = leaderboardManager->GetTopScore(
            topScoreType, timeSpanType, recordFetchCount, onResult, onFailed);
        co_await get;

        if (*success) {
            _fetching = false;
            co_return;
        }
        co_await engine::WaitSeconds{kRetrySeconds};
    }
}

void TopScoreDataObject::DebugLogTopScore() const {
    if (!_topScoreData)
        return;
    core::Log::Info("UserRank:{0}", _topScoreData->userScore.rank);
    for (const ScoreRecordData& record : _topScoreData->topScore) {
        core::Log::Info("{0}:{1}:{2}", record.rank, record.name, record.score);
    }
}

}  // namespace Packs
