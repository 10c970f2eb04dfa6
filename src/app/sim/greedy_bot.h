#pragma once
// A fair greedy player: completes a triple when it can, then an icon whose triple is in
// sight, then a pair, then the tile that uncovers the most, and fills the tray only when
// nothing else is left.
#include "app/sim/sim_bot.h"

namespace app::sim {

class GreedyBot : public SimBot {
  public:
    const SeenTile* Choose(const BoardSight& sight,
                           const std::vector<GameComponents::IIconCellView*>& avoid) override;
};

}  // namespace app::sim
