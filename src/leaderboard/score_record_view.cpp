/*
 * Shows a record by raising a bound event for each displayed form of a field, so score and rank go
 * out both as numbers and as text.
 */
#include "leaderboard/score_record_view.h"

#include "engine/entity.h"
#include "leaderboard/public_data.h"
#include "leaderboard/util.h"
#include "platform/locale_data.h"

namespace Packs {

void ScoreRecordView::Setup(const ScoreRecordData& data) {
    entity()->SetActive(true);
    // Parsed once for both avatar and country; an empty or malformed text yields avatar 0 and an
    // empty country.
    const PublicData publicData = PublicData::FromJson(data.publicData);
    actionSetName.Invoke(Util::TruncateName(data.name, nameLength));
    actionSetScore.Invoke(data.score);
    actionSetScoreText.Invoke(platform::FormatNumberN0(data.score));
    actionSetRank.Invoke(data.rank);
    actionSetRankText.Invoke(std::to_string(data.rank));
    actionSetCountryText.Invoke(publicData.Country());
    if (avatarGetter)
        actionSetAvatar.Invoke(avatarGetter->GetAvatar(publicData.AvatarId()));
}

void ScoreRecordView::Hide() {
    entity()->SetActive(false);
}

}  // namespace Packs
