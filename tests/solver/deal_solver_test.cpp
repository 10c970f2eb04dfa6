// The solver against a plain exhaustive walk on small random boards, and its winning orders
// replayed move by move under the game's rules.
#include <gtest/gtest.h>

#include <random>

#include "random_deal.h"
#include "solver/deal_solver.h"

namespace {

using solver::Deal;
using solver::DealSolver;
using solver::Verdict;
using testing_support::RandomDeal;
using testing_support::Replay;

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
