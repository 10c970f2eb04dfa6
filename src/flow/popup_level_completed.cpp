#include "flow/popup_level_completed.h"

#include "flow/increase_anim.h"
#include "flow/level_generator.h"
#include "flow/star_view.h"
#include "leaderboard/avatar_getter.h"
#include "leaderboard/top_score_data_object.h"

namespace GameComponents {

void PopupLevelCompleted::Open(int star, int scoreBonus) {
    Packs::Popup::Open();
    if (avatarGetter)
        actionSetAvatar.Invoke(avatarGetter->GetCurrentAvatar());
    if (starView)
        starView->PlayAnimSetStar(star);
    // The old rank is placed for total − bonus, not for the total before this win, which
    // widens the climb the player sees.
    const int total = totalScore->Value();
    auto [oldRank, newRank] = GetRankData(total - scoreBonus, total + scoreBonus);
    totalScore->SetValue(total + scoreBonus);
    if (increaseAnim)
        increaseAnim->Setup(scoreBonus, oldRank, newRank);
}

void PopupLevelCompleted::Replay() {
    if (LevelGenerator* generator =
            levelGeneratorInstance ? levelGeneratorInstance->Instance() : nullptr)
        generator->ReloadLevel();
    Close();
}

void PopupLevelCompleted::Next() {
    if (LevelGenerator* generator =
            levelGeneratorInstance ? levelGeneratorInstance->Instance() : nullptr)
        generator->NextLevel();
    Close();
}

std::pair<int, int> PopupLevelCompleted::GetRankData(int startScore, int endScore) const {
    return {GetRank(startScore), GetRank(endScore)};
}

int PopupLevelCompleted::GetRank(int score) const {
    if (topScoreDataObject == nullptr || !topScoreDataObject->HaveData())
        return -1;
    const Packs::TopScoreData& data = *topScoreDataObject->TopScoreData();
    // A list with no rows places nobody: neither a rank nor the offline icon is shown.
    if (data.topScore.empty())
        return 0;
    int rank = data.topScore.back().rank;
    for (const Packs::ScoreRecordData& row : data.topScore) {
        if (row.score <= score) {
            rank = row.rank;
            break;
        }
    }
    // The player's own row, when it is above `score`, is the player and not a rival.
    if (data.userScore.score > score)
        rank -= 1;
    return rank;
}

}  // namespace GameComponents
