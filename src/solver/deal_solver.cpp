/*
 * Solves a deal by depth-first search with undo on one shared position. The constructor derives
 * the cover relation and the tile keys once; SolveFrom resets the position, then Search takes a
 * tile, recurses, and gives it back on failure. Take and Give must stay exact inverses, undone in
 * last-in, first-out order, or the counters and the key drift from the board.
 */
#include "solver/deal_solver.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "board/cover_rule.h"

namespace solver {

const char* EnumName(Verdict verdict) {
    switch (verdict) {
        case Verdict::Winnable: return "Winnable";
        case Verdict::Unwinnable: return "Unwinnable";
        case Verdict::Unknown: return "Unknown";
    }
    return "?";
}

DealSolver::DealSolver(const Deal& deal) : _deal(deal) {
    const int n = static_cast<int>(deal.positions.size());
    _coveredBy.resize(n);
    _covers.resize(n);
    // One past the highest icon, so icons 0 and 4 give 5 counters.
    for (int icon : deal.icons)
        _iconCount = std::max(_iconCount, icon + 1);
    // The board's own cover rule: nearer and overlapping on both axes.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j && GameComponents::cover_rule::IsFont(deal.positions[j], deal.positions[i]) &&
                GameComponents::cover_rule::IsOverlap(deal.positions[j], deal.positions[i])) {
                _coveredBy[i].push_back(j);
                _covers[j].push_back(i);
            }
    // Fixed keys, so a position's key never depends on anything but the position.
    std::mt19937_64 keys(0x5eedULL);
    _keyA.resize(n);
    _keyB.resize(n);
    for (int i = 0; i < n; ++i) {
        _keyA[i] = keys();
        _keyB[i] = keys();
    }
}

void DealSolver::Take(int tile) {
    _onBoard[tile] = false;
    --_left;
    _key.a ^= _keyA[tile];
    _key.b ^= _keyB[tile];
    for (int c : _covers[tile])
        --_covering[c];
    int& count = _inTray[_deal.icons[tile]];
    // The third of an icon clears the two already in the tray and is never counted itself: a total
    // of 5 becomes 3.
    if (++count == 3) {
        count = 0;
        _trayTotal -= 2;
    } else {
        ++_trayTotal;
    }
}

void DealSolver::Give(int tile) {
    _onBoard[tile] = true;
    ++_left;
    _key.a ^= _keyA[tile];
    _key.b ^= _keyB[tile];
    for (int c : _covers[tile])
        ++_covering[c];
    int& count = _inTray[_deal.icons[tile]];
    // Zero right after a Take means that it completed a triple, so the two earlier tiles return: a
    // total of 3 becomes 5 again.
    if (count == 0) {
        count = 2;
        _trayTotal += 2;
    } else {
        --count;
        --_trayTotal;
    }
}

bool DealSolver::Search(std::vector<int>& path) {
    if (_left == 0)
        return _trayTotal == 0;
    if (++_nodes > _budget) {
        _outOfBudget = true;
        return false;
    }
    if (_lost.count(_key))
        return false;

    // The moves, best first; of free tiles of one icon that cover nothing, one is enough.
    struct Move {
        int tile;
        int rank;
    };
    std::vector<Move> moves;
    std::vector<char> leafTried(static_cast<std::size_t>(_iconCount), 0);
    const int n = static_cast<int>(_onBoard.size());
    for (int t = 0; t < n; ++t) {
        if (!IsFree(t))
            continue;
        const int icon = _deal.icons[t];
        // With 7 slots and 6 tiles in the tray, only an icon that already has 2 there may be
        // taken.
        const int count = _inTray[icon];
        // A tile that neither completes a triple nor fits loses at once.
        if (count < 2 && _trayTotal + 1 >= _deal.slots)
            continue;
        bool leaf = true;
        for (int c : _covers[t])
            if (_onBoard[c]) {
                leaf = false;
                break;
            }
        if (leaf) {
            if (leafTried[icon])
                continue;
            leafTried[icon] = 1;
        }
        // Counts the tiles whose last remaining cover is this one.
        int uncovered = 0;
        for (int c : _covers[t])
            if (_onBoard[c] && _covering[c] == 1)
                ++uncovered;
        // The tray count outweighs uncovering while fewer than 1000 tiles are uncovered: a pair
        // with 3 uncovered ranks 2003, above a single with 5 at 1005.
        moves.push_back({t, count * 1000 + uncovered});
    }
    // Equal ranks fall back to the tile index, which keeps the order of moves, and so the answer,
    // repeatable.
    std::sort(moves.begin(), moves.end(), [](const Move& x, const Move& y) {
        return x.rank != y.rank ? x.rank > y.rank : x.tile < y.tile;
    });
    for (const Move& m : moves) {
        Take(m.tile);
        path.push_back(m.tile);
        if (Search(path))
            return true;
        path.pop_back();
        Give(m.tile);
        // Tested before the memo insert: a position abandoned for lack of budget is not proven
        // lost.
        if (_outOfBudget)
            return false;
    }
    _lost.insert(_key);
    return false;
}

Solution DealSolver::SolveFrom(const std::vector<bool>& onBoard, const std::vector<int>& tray,
                               long long nodeBudget) {
    const int n = static_cast<int>(_deal.positions.size());
    _onBoard = onBoard;
    _covering.assign(n, 0);
    _inTray.assign(static_cast<std::size_t>(std::max(_iconCount, 1)), 0);
    _trayTotal = 0;
    _left = 0;
    // A full board has key zero, and each missing tile is mixed in by XOR, so the key does not
    // depend on the order of taking.
    _key = {0, 0};
    _nodes = 0;
    _budget = nodeBudget;
    _outOfBudget = false;
    // The key covers the tiles but not the tray, so losses found from an earlier start with
    // another tray cannot be reused.
    _lost.clear();
    for (int i = 0; i < n; ++i) {
        if (!_onBoard[i]) {
            _key.a ^= _keyA[i];
            _key.b ^= _keyB[i];
            continue;
        }
        ++_left;
        for (int c : _covers[i])
            ++_covering[c];
    }
    for (int icon : tray) {
        if (icon >= static_cast<int>(_inTray.size()))
            _inTray.resize(static_cast<std::size_t>(icon + 1), 0);
        ++_inTray[icon];
        ++_trayTotal;
    }
    Solution out;
    std::vector<int> path;
    const bool won = Search(path);
    out.nodes = _nodes;
    if (won) {
        out.verdict = Verdict::Winnable;
        out.order = std::move(path);
    } else {
        out.verdict = _outOfBudget ? Verdict::Unknown : Verdict::Unwinnable;
    }
    return out;
}

Solution DealSolver::Solve(long long nodeBudget) {
    return SolveFrom(std::vector<bool>(_deal.positions.size(), true), {}, nodeBudget);
}

}  // namespace solver
