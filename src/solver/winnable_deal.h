#pragma once
// Deals a board again until the solver proves it can be cleared: a player never meets a deal
// that could not be won. The redeals draw from the game's own random stream, so a seeded run
// replays the same deals.
#include "board/map_view.h"

namespace solver {

struct WinnableDealConfig {
    bool winnableDeals = true;
    long long nodeBudget = 300'000;  // per deal tried
    int maxRedeals = 20;
};

// Returns the number of redeals it took, or -1 when none of them was proven within the
// budgets (the last deal then stands). Logs either way.
int MakeDealWinnable(GameComponents::MapView& map, const WinnableDealConfig& config);

}  // namespace solver
