/*
 * Makes the bot for a run and narrows the free tiles down to those a bot may choose from.
 */
#include "app/sim/sim_bot.h"

#include <algorithm>

#include "app/sim/greedy_bot.h"
#include "app/sim/random_bot.h"

namespace app::sim {

std::vector<const SeenTile*> Candidates(const BoardSight& sight,
                                        const std::vector<GameComponents::IIconCellView*>& avoid) {
    // The pointers lead into sight.free, so the list is good only while that sight stands
    // unchanged.
    std::vector<const SeenTile*> out;
    for (const SeenTile& t : sight.free)
        if (std::find(avoid.begin(), avoid.end(), t.cell) == avoid.end())
            out.push_back(&t);
    // With A as the only free tile and A also in `avoid`, A is offered after all.
    if (out.empty())
        for (const SeenTile& t : sight.free)
            out.push_back(&t);
    return out;
}

std::unique_ptr<SimBot> MakeBot(BotKind kind, unsigned seed) {
    if (kind == BotKind::Random)
        return std::make_unique<RandomBot>(seed);
    return std::make_unique<GreedyBot>();
}

}  // namespace app::sim
