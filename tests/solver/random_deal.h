#pragma once
// Small random boards and a plain replay of the game's rules, for checking the solver's
// answers move by move.
#include <algorithm>
#include <random>
#include <vector>

#include "board/cover_rule.h"
#include "solver/deal_solver.h"

namespace testing_support {

using solver::Deal;

// Up to three layers on a small grid, offset by half a tile, icons dealt in triples.
inline Deal RandomDeal(std::mt19937& random, int tiles, int icons, int slots) {
    Deal deal;
    deal.slots = slots;
    std::uniform_int_distribution<int> cell(0, 3);
    std::uniform_int_distribution<int> layer(0, 2);
    while (static_cast<int>(deal.positions.size()) < tiles) {
        const int z = layer(random);
        const float half = z % 2 ? 0.5f : 0.0f;
        engine::Vec3 p{static_cast<float>(cell(random)) + half,
                       static_cast<float>(cell(random)) + half, -static_cast<float>(z)};
        bool taken = false;
        for (const engine::Vec3& q : deal.positions)
            taken = taken || (q.z == p.z && GameComponents::cover_rule::IsOverlap(p, q));
        if (!taken)
            deal.positions.push_back(p);
    }
    for (int i = 0; i < tiles; ++i)
        deal.icons.push_back((i / 3) % icons);
    std::shuffle(deal.icons.begin(), deal.icons.end(), random);
    return deal;
}

struct Replay {
    const Deal& deal;
    std::vector<bool> onBoard;
    std::vector<int> tray;  // per icon

    explicit Replay(const Deal& d) : deal(d), onBoard(d.positions.size(), true), tray(16, 0) {}
    bool Free(int t) const {
        if (!onBoard[t])
            return false;
        for (std::size_t j = 0; j < deal.positions.size(); ++j)
            if (onBoard[j] && static_cast<int>(j) != t &&
                GameComponents::cover_rule::IsFont(deal.positions[j], deal.positions[t]) &&
                GameComponents::cover_rule::IsOverlap(deal.positions[j], deal.positions[t]))
                return false;
        return true;
    }
    int Total() const {
        int n = 0;
        for (int c : tray)
            n += c;
        return n;
    }
    // False when the move is not allowed or loses.
    bool Take(int t) {
        if (!Free(t))
            return false;
        onBoard[t] = false;
        int& c = tray[deal.icons[t]];
        c = (c + 1) % 3;
        return Total() < deal.slots;
    }
    bool Won() const {
        for (bool b : onBoard)
            if (b)
                return false;
        return Total() == 0;
    }
};

}  // namespace testing_support
