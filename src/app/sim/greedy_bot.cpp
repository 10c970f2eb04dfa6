#include "app/sim/greedy_bot.h"

#include <tuple>

namespace app::sim {

namespace {

// Larger is better, compared in order.
using Rank = std::tuple<bool, bool, bool, int, int, int>;

Rank RankOf(const BoardSight& sight, const SeenTile& t) {
    int inTray = sight.TrayCount(t.icon);
    bool triple = inTray >= 2;
    // The rest of this icon's triple is free right now and fits in the tray.
    int needed = 3 - inTray;
    bool inSight = inTray + sight.FreeCount(t.icon) >= 3 && needed <= sight.FreeSlots();
    return {!sight.IsLosingTap(t), triple, inSight, inTray, t.covers, -t.order};
}

}  // namespace

const SeenTile* GreedyBot::Choose(const BoardSight& sight,
                                  const std::vector<GameComponents::IIconCellView*>& avoid) {
    const SeenTile* best = nullptr;
    Rank bestRank{};
    for (const SeenTile* t : Candidates(sight, avoid)) {
        Rank r = RankOf(sight, *t);
        if (!best || r > bestRank) {
            best = t;
            bestRank = r;
        }
    }
    return best;
}

}  // namespace app::sim
