#pragma once
// A simulated player's choice of the next tile to tap.
#include <memory>
#include <vector>

#include "app/sim/board_sight.h"
#include "app/sim/sim_options.h"

namespace app::sim {

class SimBot {
  public:
    virtual ~SimBot() = default;
    // The tile to tap, or null when nothing is free. Tiles in `avoid` (one that an undo just
    // sent back) are taken only when nothing else is free.
    virtual const SeenTile* Choose(const BoardSight& sight,
                                   const std::vector<GameComponents::IIconCellView*>& avoid) = 0;
};

std::unique_ptr<SimBot> MakeBot(BotKind kind, unsigned seed);

// The free tiles not in `avoid`, or all of them when that leaves none.
std::vector<const SeenTile*> Candidates(const BoardSight& sight,
                                        const std::vector<GameComponents::IIconCellView*>& avoid);

}  // namespace app::sim
