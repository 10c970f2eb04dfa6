// The solver against a plain exhaustive walk on small random boards, and its winning orders
// replayed move by move under the game's rules.
#include <gtest/gtest.h>

#include <random>

#include "board/cover_rule.h"
#include "solver/deal_solver.h"

namespace {

using solver::Deal;
using solver::DealSolver;
using solver::Verdict;

// Up to three layers on a small grid, offset by half a tile, icons dealt in triples.
Deal RandomDeal(std::mt19937& random, int tiles, int icons, int slots) {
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

// Every order of moves, nothing clever.
bool Exhaustive(Replay& r) {
    if (r.Won())
        return true;
    for (std::size_t t = 0; t < r.onBoard.size(); ++t) {
        if (!r.Free(static_cast<int>(t)))
            continue;
        Replay next = r;
        if (next.Take(static_cast<int>(t)) && Exhaustive(next))
            return true;
    }
    return false;
}

TEST(DealSolverTest, AgreesWithExhaustiveSearchOnSmallBoards) {
    std::mt19937 random(2024);
    struct Shape {
        int tiles, icons, slots;
    };
    int won = 0, lost = 0;
    for (Shape shape : {Shape{6, 2, 3}, Shape{9, 3, 4}, Shape{9, 3, 3}, Shape{12, 4, 4},
                        Shape{12, 2, 3}, Shape{12, 4, 7}}) {
        for (int k = 0; k < 60; ++k) {
            Deal deal = RandomDeal(random, shape.tiles, shape.icons, shape.slots);
            Replay start(deal);
            const bool expected = Exhaustive(start);
            DealSolver solver(deal);
            solver::Solution s = solver.Solve(1'000'000);
            ASSERT_NE(s.verdict, Verdict::Unknown);
            ASSERT_EQ(s.verdict == Verdict::Winnable, expected)
                << shape.tiles << " tiles, " << shape.icons << " icons, " << shape.slots
                << " slots, deal " << k;
            if (expected) {
                ++won;
                Replay r(deal);
                for (int t : s.order)
                    ASSERT_TRUE(r.Take(t)) << "the winning order takes a tile it may not";
                EXPECT_TRUE(r.Won());
            } else {
                ++lost;
            }
        }
    }
    // Both answers are exercised.
    EXPECT_GT(won, 30);
    EXPECT_GT(lost, 30);
}

TEST(DealSolverTest, ABudgetTooSmallAnswersUnknown) {
    std::mt19937 random(7);
    Deal deal = RandomDeal(random, 12, 4, 7);
    DealSolver solver(deal);
    EXPECT_EQ(solver.Solve(1).verdict, Verdict::Unknown);
}

TEST(DealSolverTest, SolvesFromAPositionWithATray) {
    // Three tiles side by side of one icon, one already in the tray: two more clear it.
    Deal deal;
    deal.positions = {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}};
    deal.icons = {0, 0, 1};
    deal.slots = 3;
    DealSolver solver(deal);
    // Tile 2 is gone but its icon 1 is nowhere else: the tray holds a 1 that cannot clear.
    EXPECT_EQ(solver.SolveFrom({true, true, false}, {0}, 1000).verdict, Verdict::Winnable);
    EXPECT_EQ(solver.SolveFrom({true, true, false}, {1}, 1000).verdict, Verdict::Unwinnable);
}

}  // namespace
