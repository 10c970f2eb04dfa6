/*
 * Solves the deal on the map and, until one is proven winnable, gives the same cells new icons and
 * tries again. Tile positions never change here, only icons.
 */
#include "solver/winnable_deal.h"

#include "core/log.h"
#include "solver/deal_solver.h"

namespace solver {

namespace {

Deal DealOf(const GameComponents::MapView& map) {
    Deal deal;
    for (GameComponents::IIconCellView* cell : map.FindAllIconCellView(false)) {
        deal.positions.push_back(cell->GetWorldPosition());
        deal.icons.push_back(cell->IconIndex());
    }
    return deal;
}

}  // namespace

int MakeDealWinnable(GameComponents::MapView& map, const WinnableDealConfig& config) {
    for (int redeals = 0;; ++redeals) {
        Solution s = DealSolver(DealOf(map)).Solve(config.nodeBudget);
        if (s.verdict == Verdict::Winnable) {
            core::Log::Info("Winnable Deal After {0} Redeals", redeals);
            return redeals;
        }
        // Checked after solving, so the last redeal is tested too: maxRedeals 20 allows 21 solves,
        // and 0 only tests the first deal.
        if (redeals >= config.maxRedeals) {
            core::Log::Warning("No Deal Proven Winnable In {0} Redeals", redeals);
            return -1;
        }
        // Needs one icon per cell, since both lists are walked by the same index.
        std::vector<GameComponents::IIconCellView*> cells = map.FindAllIconCellView(false);
        std::vector<int> icons = GameComponents::MapView::GetListIcon(
            static_cast<int>(cells.size()), map.CurrentLevelConfig().difficulty);
        for (std::size_t i = 0; i < cells.size(); ++i)
            cells[i]->SetIconIndex(icons[i]);
    }
}

}  // namespace solver
