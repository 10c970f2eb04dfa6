/*
 * Syncs at once when a list is cached, otherwise starts a fetch, and syncs again after each fetch
 * while enabled.
 */
#include "leaderboard/sync_score.h"

#include <algorithm>

#include "core/log.h"

namespace Packs {

void SyncScore::OnEnable() {
    topScoreDataObject->OnFetched.Subscribe(this, &SyncScore::ProcessSync);
    if (topScoreDataObject->HaveData()) {
        ProcessSync();
    } else {
        topScoreDataObject->Fetch();
    }
}

void SyncScore::OnDisable() {
    topScoreDataObject->OnFetched.Unsubscribe(this, &SyncScore::ProcessSync);
}

void SyncScore::ProcessSync() {
    const TopScoreData* data = topScoreDataObject->TopScoreData();
    if (data == nullptr)
        return;
    const int local = localScoreObject->Value();
    // With 120 here and 150 on the server, 150 is saved and posted; the other way round the local
    // value stays and 150 is still posted.
    const int winner = std::max(local, data->userScore.score);
    if (winner != local)
        localScoreObject->SetValue(winner);
    leaderboardManager->PostScore(winner,
                                  [](bool ok) { core::Log::Info("Sync Score Status! {0}", ok); });
}

}  // namespace Packs
