/*
 * Gives the list a row count and a callback that fills one row at a time from a shared snapshot of
 * the records, so scrolling never reads the caller's vector.
 */
#include "leaderboard/server_leaderboard_smart_view.h"

#include <memory>

#include "core/log.h"
#include "engine/entity.h"
#include "leaderboard/item_view.h"

namespace Packs {

void ServerLeaderboardSmartView::Show(const std::vector<ScoreRecordData>& topScore) {
    core::Log::Info("Top Score Count:{0}", topScore.size());
    // The rows are filled long after this call, as they scroll into view.
    auto rows = std::make_shared<const std::vector<ScoreRecordData>>(topScore);
    // Copied along with the rows, so a later SetPlayerRecord takes effect only at the next Show.
    const std::string playerId = _playerRecord.id;
    smartListView->Setup(static_cast<int>(rows->size()),
                         [rows, playerId](int index, IObjPooler* item) {
                             auto* row = dynamic_cast<ItemView*>(item);
                             if (!row)
                                 return;
                             row->transform().SetLocalScale({1, 1, 1});
                             const ScoreRecordData& record = (*rows)[index];
                             // Without the empty check, records that have no id would count as the
                             // player's whenever the player has none.
                             row->Setup(!playerId.empty() && record.id == playerId, record);
                         });
}

}  // namespace Packs
