/*
 * Estimates a rank locally by placing a saved score in the cached top list. A changed score and a
 * newly fetched list both end in UpdateView, which does nothing until SetScoreData has supplied a
 * score and a fetch has filled the cache. UpdateView can also request a new list itself.
 */
#include "leaderboard/score_to_rank.h"

#include "core/log.h"

namespace Packs {

// With rows ranked 1 to 3 scoring 300, 200 and 100, a value of 150 gets 3 and 50 gets 4. If the
// player's server score is 200, 150 gets 2, so that better score does not count against its owner.
int ScoreToRank::GetRank(int scoreValue, const TopScoreData& data) {
    const int lastRank = data.topScore.empty() ? 1 : data.topScore.back().rank;
    int rank = lastRank + 1;
    for (const ScoreRecordData& record : data.topScore) {
        if (record.score <= scoreValue) {
            rank = record.rank;
            break;
        }
    }
    if (data.userScore.score > scoreValue)
        rank -= 1;
    return rank;
}

void ScoreToRank::OnEnable() {
    if (!topScoreDataObject->HaveData())
        topScoreDataObject->Fetch();
    topScoreDataObject->OnFetched.Subscribe(this, &ScoreToRank::TopScoreDataObjectOnOnFetched);
    UpdateView(topScoreDataObject->TopScoreData());
}

void ScoreToRank::OnDisable() {
    topScoreDataObject->OnFetched.Unsubscribe(this, &ScoreToRank::TopScoreDataObjectOnOnFetched);
    if (_scoreObject)
        _scoreObject->OnDataChanged.Unsubscribe(this, &ScoreToRank::ScoreObjectOnOnDataChanged);
}

void ScoreToRank::SetScoreData(SavedDataIntObject* score) {
    if (_scoreObject)
        _scoreObject->OnDataChanged.Unsubscribe(this, &ScoreToRank::ScoreObjectOnOnDataChanged);
    _scoreObject = score;
    if (!_scoreObject)
        return;
    _scoreObject->OnDataChanged.Subscribe(this, &ScoreToRank::ScoreObjectOnOnDataChanged);
    ScoreObjectOnOnDataChanged(_scoreObject->Value());
}

void ScoreToRank::ScoreObjectOnOnDataChanged(int value) {
    actionSetScoreText.Invoke(std::to_string(value));
    UpdateView(topScoreDataObject->TopScoreData());
}

void ScoreToRank::UpdateView(const TopScoreData* data) {
    if (!data || !_scoreObject)
        return;
    const int firstRank = data->topScore.empty() ? 1 : data->topScore.front().rank;
    const int rank = GetRank(_scoreObject->Value(), *data);
    // A list that starts below first place cannot rank a score that reaches its top row: with a
    // first rank of 40, a result of 40 may really be better.
    if (rank <= firstRank && rank > 1) {
        core::Log::Info("Request Fetch Rank: {0} <= {1}", rank, firstRank);
        topScoreDataObject->Fetch();
    }
    actionSetRankText.Invoke(rank < 1000 ? std::to_string(rank) : std::string("---"));
    actionSetName.Invoke(data->userScore.name);
}

}  // namespace Packs
