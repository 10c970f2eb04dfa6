#pragma once
// Decides whether a dealt board can be cleared without helps, and finds a winning order.
//
// A tile is free when no tile still on the board covers it; taking a free tile puts it in
// the tray, three of one icon leave it, and a tray that fills with no triple is lost. The
// tray's contents follow from which tiles are gone (per icon, the number taken modulo 3),
// so a position is the set of tiles still on the board. The search is a depth-first walk
// over those sets with
//   - a memo of positions already shown lost (two 64-bit keys, so a collision would need
//     both to agree);
//   - dominance: free tiles of one icon that cover nothing are interchangeable, so only one
//     of them is tried;
//   - move order: a tile that completes a triple first, then one that joins a pair, then the
//     tiles that uncover the most;
//   - a budget in search nodes, never in time, so the answer never depends on the machine:
//     when it runs out the answer is Unknown.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/math.h"

namespace solver {

struct Deal {
    std::vector<engine::Vec3> positions;  // world positions; smaller z is nearer the viewer
    std::vector<int> icons;
    int slots = 7;
};

enum class Verdict { Winnable, Unwinnable, Unknown };
const char* EnumName(Verdict verdict);

struct Solution {
    Verdict verdict = Verdict::Unknown;
    std::vector<int> order;  // tile indices in the order to take them, when Winnable
    long long nodes = 0;     // search nodes visited
};

class DealSolver {
  public:
    explicit DealSolver(const Deal& deal);

    // From the dealt board.
    Solution Solve(long long nodeBudget);
    // From a position: `onBoard[i]` tells whether tile i is still on the board; `tray` holds
    // the icons in the tray (tiles taken and not yet cleared).
    Solution SolveFrom(const std::vector<bool>& onBoard, const std::vector<int>& tray,
                       long long nodeBudget);

    // The tiles that cover tile i (nearer the viewer and overlapping it).
    const std::vector<int>& CoveredBy(int i) const { return _coveredBy[i]; }

  private:
    struct Key {
        std::uint64_t a, b;
        bool operator==(const Key& o) const { return a == o.a && b == o.b; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const { return static_cast<std::size_t>(k.a); }
    };

    bool Search(std::vector<int>& path);
    void Take(int tile);
    void Give(int tile);
    bool IsFree(int tile) const { return _onBoard[tile] && _covering[tile] == 0; }

    Deal _deal;
    int _iconCount = 0;
    std::vector<std::vector<int>> _coveredBy;  // tiles covering i
    std::vector<std::vector<int>> _covers;     // tiles i covers
    std::vector<std::uint64_t> _keyA, _keyB;

    // The position being searched.
    std::vector<bool> _onBoard;
    std::vector<int> _covering;  // covering tiles still on the board
    std::vector<int> _inTray;    // per icon
    int _trayTotal = 0;
    int _left = 0;
    Key _key{0, 0};
    long long _nodes = 0;
    long long _budget = 0;
    bool _outOfBudget = false;
    std::unordered_set<Key, KeyHash> _lost;  // positions shown lost
};

}  // namespace solver
