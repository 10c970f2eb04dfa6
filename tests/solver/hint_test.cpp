// The hint's choice of tile: from a winnable position it follows a winning order to the end;
// from a lost one it keeps the most options open.
#include <gtest/gtest.h>

#include <random>

#include "random_deal.h"
#include "solver/hint.h"

namespace {

using solver::HintedTile;
using solver::HintPosition;
using testing_support::RandomDeal;
using testing_support::Replay;

// What the game hands the hint: the tiles still on the board and the tray's icons. `index`
// maps the position's tiles back to the deal's.
HintPosition PositionOf(const Replay& r, std::vector<int>& index) {
    HintPosition p;
    p.slots = r.deal.slots;
    index.clear();
    for (std::size_t t = 0; t < r.onBoard.size(); ++t) {
        if (!r.onBoard[t])
            continue;
        index.push_back(static_cast<int>(t));
        p.positions.push_back(r.deal.positions[t]);
        p.icons.push_back(r.deal.icons[t]);
        p.free.push_back(r.Free(static_cast<int>(t)));
    }
    for (std::size_t icon = 0; icon < r.tray.size(); ++icon)
        for (int k = 0; k < r.tray[icon]; ++k)
            p.tray.push_back(static_cast<int>(icon));
    return p;
}

TEST(HintTest, FollowingHintsClearsEveryWinnableBoard) {
    std::mt19937 random(99);
    int boards = 0;
    for (int k = 0; k < 200 && boards < 60; ++k) {
        solver::Deal deal = RandomDeal(random, 12, 4, 4);
        if (solver::DealSolver(deal).Solve(1'000'000).verdict != solver::Verdict::Winnable)
            continue;
        ++boards;
        Replay r(deal);
        std::vector<int> index;
        while (!r.Won()) {
            const int chosen = HintedTile(PositionOf(r, index), 1'000'000);
            ASSERT_GE(chosen, 0) << "deal " << k;
            ASSERT_TRUE(r.Take(index[chosen])) << "deal " << k << ": the hint lost the board";
        }
    }
    EXPECT_GE(boards, 30);
}

TEST(HintTest, ALostPositionGetsTheMoveThatKeepsMostOpen) {
    // Icon 5 sits in the tray and is nowhere on the board: no order wins from here.
    // Tile 0 covers tiles 2 and 3; tile 1 covers nothing; tile 4 shares the tray's pair.
    struct Case {
        const char* what;
        std::vector<int> icons;
        std::vector<int> tray;
        int slots;
        int expected;
    };
    const std::vector<engine::Vec3> positions = {
        {0.5f, 0.5f, 0}, {5, 5, 0}, {0, 0, 1}, {1, 1, 1}, {8, 8, 0}};
    const std::vector<bool> free = {true, true, false, false, true};
    for (const Case& c : {
             Case{"uncovering the most", {0, 1, 2, 3, 4}, {5}, 7, 0},
             Case{"finishing a triple first", {0, 1, 2, 3, 4}, {5, 4, 4}, 7, 4},
             Case{"a triple in the last slot", {0, 1, 2, 3, 4}, {5, 4, 4}, 4, 4},
         }) {
        HintPosition p{positions, c.icons, free, c.tray, c.slots};
        EXPECT_EQ(HintedTile(p, 100'000), c.expected) << c.what;
    }
    EXPECT_EQ(HintedTile(HintPosition{}, 100), -1) << "an empty board has nothing to hint";
}

}  // namespace
