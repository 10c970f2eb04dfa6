/*
 * Turns the live board and tray into a plain position, asks the deal solver for a winning order
 * and pulses the first tile of it on screen. When the solver returns no such order, a one-move
 * score over the free tiles picks the tile instead. Show stores the tile with its icon and the
 * tray's size, and Update compares these with the game each frame, ending the pulse as soon as one
 * differs.
 */
#include "solver/hint.h"

#include <algorithm>
#include <cmath>

#include "board/bottom_tray_view.h"
#include "board/cell_in_tray.h"
#include "board/map_view.h"
#include "core/log.h"
#include "engine/world.h"
#include "flow/level_generator.h"
#include "solver/deal_solver.h"

namespace solver {

namespace {

// Without a winning order: finish a triple if one can be finished, never fill the tray with
// no triple, and otherwise leave the most tiles free (the tiles it uncovers, less itself),
// preferring a tile that joins its icon in the tray.
int MostOptionsOpen(const HintPosition& p, const DealSolver& solver) {
    const int n = static_cast<int>(p.positions.size());
    std::vector<int> inTray;
    for (int icon : p.tray) {
        if (icon >= static_cast<int>(inTray.size()))
            inTray.resize(static_cast<std::size_t>(icon + 1), 0);
        ++inTray[icon];
    }
    // An icon larger than any in the tray lies past the end of the counts, so it reads as 0.
    auto held = [&inTray](int icon) {
        return icon < static_cast<int>(inTray.size()) ? inTray[icon] : 0;
    };
    const int trayTotal = static_cast<int>(p.tray.size());
    int best = -1;
    long long bestScore = 0;
    for (int t = 0; t < n; ++t) {
        if (!p.free[t])
            continue;
        const int same = held(p.icons[t]);
        long long score;
        if (same == 2) {
            score = 1'000'000;
        } else if (trayTotal + 1 >= p.slots) {
            // With 7 slots and 6 tiles held, a seventh that makes no triple fills the tray. Such a
            // tile is still returned when every free tile scores this low.
            score = -1'000'000;
        } else {
            int uncovered = 0;
            for (int j = 0; j < n; ++j) {
                if (p.free[j] || j == t)
                    continue;
                const auto& over = solver.CoveredBy(j);
                // Counts j only when t is its sole cover. The empty check matters because all_of
                // is true for an empty list.
                if (!over.empty() &&
                    std::all_of(over.begin(), over.end(), [t](int c) { return c == t; }))
                    ++uncovered;
            }
            // Uncovering outweighs joining: one tile uncovered scores 10, a joined icon that
            // uncovers nothing 5, both together 15.
            score = 10 * uncovered + (same == 1 ? 5 : 0);
        }
        // The strict comparison keeps the lowest index on a tie.
        if (best < 0 || score > bestScore) {
            best = t;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace

int HintedTile(const HintPosition& p, long long nodeBudget) {
    if (p.positions.empty())
        return -1;
    Deal deal{p.positions, p.icons, p.slots};
    DealSolver solver(deal);
    // The position lists only tiles still on the board, so all are marked present and the order's
    // indices fit `positions`.
    Solution s = solver.SolveFrom(std::vector<bool>(p.positions.size(), true), p.tray, nodeBudget);
    core::Log::Info("Hint: {0} After {1} Nodes", EnumName(s.verdict), s.nodes);
    if (s.verdict == Verdict::Winnable && !s.order.empty())
        return s.order.front();
    return MostOptionsOpen(p, solver);
}

bool Hint::CanHint() const {
    GameComponents::LevelGenerator* generator =
        levelGenerator ? levelGenerator->Instance() : nullptr;
    GameComponents::MapView* map = generator ? generator->CurrentMap() : nullptr;
    if (!map || map->Reviving())
        return false;
    GameComponents::BottomTrayView* tray = map->GetBottomTrayView();
    if (!tray || tray->Restoring() || tray->IsFull())
        return false;
    return !map->FindAllIconCellView(false).empty();
}

bool Hint::Show() {
    if (!CanHint())
        return false;
    // CanHint has just checked this whole chain for null, so it is followed here without checks.
    GameComponents::MapView* map = levelGenerator->Instance()->CurrentMap();
    GameComponents::BottomTrayView* tray = map->GetBottomTrayView();
    std::vector<GameComponents::IIconCellView*> cells = map->FindAllIconCellView(false);
    HintPosition p;
    p.slots = static_cast<int>(tray->slotViews.size());
    // The three lists grow in step with `cells`, so the index HintedTile returns also picks the
    // cell.
    for (GameComponents::IIconCellView* cell : cells) {
        p.positions.push_back(cell->GetWorldPosition());
        p.icons.push_back(cell->IconIndex());
        p.free.push_back(cell->CanCollect());
    }
    // A triple still in the tray is on its way out: what stays is each icon's count modulo 3.
    std::vector<int> counts;
    for (GameComponents::CellInTray* c : tray->GetListCellInTray()) {
        const int icon = c->IconIndex();
        if (icon < 0)
            continue;
        if (icon >= static_cast<int>(counts.size()))
            counts.resize(static_cast<std::size_t>(icon + 1), 0);
        ++counts[icon];
    }
    for (std::size_t icon = 0; icon < counts.size(); ++icon)
        for (int k = 0; k < counts[icon] % 3; ++k)
            p.tray.push_back(static_cast<int>(icon));
    const int chosen = HintedTile(p, nodeBudget);
    if (chosen < 0)
        return false;
    auto* tile = dynamic_cast<GameComponents::IconCellView*>(cells[chosen]);
    if (!tile)
        return false;
    // Resets the scale of a tile still pulsing from an earlier hint. The failed exits above come
    // before this, so they leave that hint running.
    Stop();
    _tile.Reset(tile);
    _icon = tile->IconIndex();
    // The raw size, not the modulo 3 one given to the solver, because Update compares it with the
    // raw size.
    _trayCount = static_cast<int>(tray->GetListCellInTray().size());
    return true;
}

void Hint::Stop() {
    // The pulse can end at any phase, so the scale is put back to 1 before the tile is let go.
    if (GameComponents::IconCellView* tile = _tile.Get(); tile && tile->view)
        tile->view->SetDrawScale(1);
    _tile.Reset();
}

void Hint::Update() {
    if (onKey && world().input.GetKeyDown(engine::KeyCode::H))
        onKey();
    GameComponents::IconCellView* tile = _tile.Get();
    if (!tile)
        return;
    // The hint belongs to the position it was asked in: any move, undo or shuffle ends it.
    GameComponents::LevelGenerator* generator =
        levelGenerator ? levelGenerator->Instance() : nullptr;
    GameComponents::MapView* map = generator ? generator->CurrentMap() : nullptr;
    GameComponents::BottomTrayView* tray = map ? map->GetBottomTrayView() : nullptr;
    if (!tray || !tile->Showing() || tile->IconIndex() != _icon ||
        static_cast<int>(tray->GetListCellInTray().size()) != _trayCount) {
        Stop();
        return;
    }
    if (tile->view && period > 0) {
        // The remainder is taken in double, before narrowing, so a long run keeps its precision.
        // With period 0.8 and amount 0.22, time 1.0 leaves 0.2, phase 0.25 and a scale of 1.22.
        const float phase =
            static_cast<float>(std::fmod(world().time.time, static_cast<double>(period))) / period;
        tile->view->SetDrawScale(1 + amount * std::sin(phase * 2 * 3.14159265f));
    }
}

}  // namespace solver
