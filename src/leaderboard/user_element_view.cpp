/*
 * Fills a row through bound events and switches its entity on last, so the row appears with its
 * texts already set.
 */
#include "leaderboard/user_element_view.h"

#include "engine/entity.h"
#include "leaderboard/util.h"
#include "platform/locale_data.h"

namespace Packs {

void UserElementView::Setup(int rank, const std::string& userName, int score,
                            const PublicData& publicData) {
    // Without a getter the avatar event is not raised, so this call leaves the picture as it was.
    if (avatarGetter)
        actionSetAvatar.Invoke(avatarGetter->GetAvatar(publicData.AvatarId()));
    actionSetRankString.Invoke("#" + (rank <= 0 ? std::string("--") : std::to_string(rank)));
    actionSetNameString.Invoke(TruncateName(userName, maxNameCharacterCount));
    // Only a negative score counts as missing; 0 is formatted like any other number.
    actionSetScoreString.Invoke(score < 0 ? std::string("--") : platform::FormatNumberN0(score));
    actionSetLocationString.Invoke(publicData.Country());
    entity()->SetActive(true);
}

void UserElementView::Hide() {
    entity()->SetActive(false);
}

std::string UserElementView::TruncateName(const std::string& originName, int characterCount) const {
    return Util::TruncateName(originName, characterCount);
}

}  // namespace Packs
