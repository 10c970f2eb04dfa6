/*
 * Shows a rank as a medal or a number: nothing below 1, no number for the first three, and "---"
 * from 1000 on.
 */
#include "leaderboard/rank_view.h"

#include <string>

#include "leaderboard/item_view.h"

namespace Packs {

void RankView::Setup(int rank) {
    for (engine::Entity* e : top3RankView)
        e->SetActive(false);
    std::string text;
    if (rank >= 1) {
        if (rank <= static_cast<int>(top3RankView.size())) {
            if (animTopRank) {
                animTopRank->SetEnabled(true);
                // Ranks 1, 2 and 3 pass 1, 0.75 and 0.5, so medals start at different points of
                // the clip.
                animTopRank->Play(ItemView::kTopRankAnim, 0,
                                  1 - 0.25f * static_cast<float>(rank - 1));
            }
            top3RankView[rank - 1]->SetActive(true);
        }
        text = rank <= 3 ? std::string() : std::to_string(rank);
    }
    if (manualRankTextView)
        manualRankTextView->SetText(rank < 1000 ? text : std::string("---"));
}

}  // namespace Packs
