/*
 * Draws a random tap from the tiles that Candidates leaves.
 */
#include "app/sim/random_bot.h"

namespace app::sim {

const SeenTile* RandomBot::Choose(const BoardSight& sight,
                                  const std::vector<GameComponents::IIconCellView*>& avoid) {
    std::vector<const SeenTile*> candidates = Candidates(sight, avoid);
    if (candidates.empty())
        return nullptr;
    // Both bounds are inclusive, and size() - 1 would wrap around on an empty list, so the check
    // above must come first.
    std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
    return candidates[pick(_random)];
}

}  // namespace app::sim
