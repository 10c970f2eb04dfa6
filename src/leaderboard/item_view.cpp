/*
 * Fills one leaderboard row from a score record; the labels and the avatar image are reached only
 * through bound events. Setup has to come first, because it stores whether the row is the
 * player's, and both UpdateName and the rename handler depend on that flag. While enabled, a row
 * listens to the shared rename event, and rows of other players ignore it.
 */
#include "leaderboard/item_view.h"

#include "leaderboard/public_data.h"
#include "leaderboard/util.h"
#include "platform/locale_data.h"

namespace Packs {

void ItemView::OnEnable() {
    OnCurrentPlayerNameChanged.Subscribe(this, &ItemView::ItemViewOnCurrentPlayerNameChanged);
}

void ItemView::OnDisable() {
    OnCurrentPlayerNameChanged.Unsubscribe(this, &ItemView::ItemViewOnCurrentPlayerNameChanged);
}

void ItemView::Setup(bool isPlayer, const ScoreRecordData& data) {
    Active();
    _isPlayer = isPlayer;
    const PublicData publicData = PublicData::FromJson(data.publicData);
    actionSetCountryText.Invoke(publicData.Country().empty() ? std::string("---")
                                                             : publicData.Country());
    UpdateName(data.name);
    for (engine::Entity* e : groupNormal)
        e->SetActive(!isPlayer);
    for (engine::Entity* e : groupPlayer)
        e->SetActive(isPlayer);
    // Clears what an earlier Setup left, so a row that showed rank 1 and now gets rank 12 keeps no
    // medal.
    for (engine::Entity* e : top3RankView)
        e->SetActive(false);
    actionSetRankText.Invoke(data.rank <= 3 ? std::string() : std::to_string(data.rank));
    if (animTopRank)
        animTopRank->SetEnabled(false);
    if (data.rank >= 1 && data.rank <= static_cast<int>(top3RankView.size())) {
        top3RankView[data.rank - 1]->SetActive(true);
        if (animTopRank) {
            animTopRank->SetEnabled(true);
            // The three medals shine out of step: 1.0, 0.75 and 0.5 into the clip.
            animTopRank->Play(kTopRankAnim, 0, 1 - 0.25f * static_cast<float>(data.rank - 1));
        }
    }
    actionSetScoreText.Invoke(platform::FormatNumberN0(data.score));
    if (avatarGetter) {
        // The player's avatar comes from the local data, which may be newer than the fetched
        // record.
        const int avatarId = isPlayer && leaderboardManager
                                 ? leaderboardManager->CurrentPublicData.AvatarId()
                                 : publicData.AvatarId();
        actionSetAvatar.Invoke(avatarGetter->GetAvatar(avatarId));
    }
}

void ItemView::UpdateName(const std::string& newName) {
    std::string name = !newName.empty() ? newName : noNameText ? noNameText->GetText() : "No Name";
    // The prefix is added before truncation and counts towards the limit: of 16 characters,
    // "(You)" takes 5 and leaves 11.
    if (_isPlayer)
        name = (youPrefixText ? youPrefixText->GetText() : "(You)") + name;
    actionSetNameText.Invoke(Util::TruncateName(name, nameCharacterCount));
}

void ItemView::ItemViewOnCurrentPlayerNameChanged(std::string newName) {
    if (_isPlayer)
        UpdateName(newName);
}

}  // namespace Packs
