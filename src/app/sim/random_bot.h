#pragma once
// Taps any free tile, chosen uniformly: the baseline the greedy player is measured against.
#include <random>

#include "app/sim/sim_bot.h"

namespace app::sim {

class RandomBot : public SimBot {
  public:
    explicit RandomBot(unsigned seed) : _random(seed) {}
    const SeenTile* Choose(const BoardSight& sight,
                           const std::vector<GameComponents::IIconCellView*>& avoid) override;

  private:
    std::mt19937 _random;
};

}  // namespace app::sim
