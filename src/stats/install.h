#pragma once
// The player's statistics and the popup that shows them (opened from the settings).
#include "engine/installer.h"
#include "stats/player_statistics.h"

namespace stats {

struct StatsAssets {
    PlayerStatistics* statistics = nullptr;
};

class StatsInstaller : public engine::Installer {
  public:
    StatsAssets assets;

    void Create(engine::Installation& installation) override;
    void Wire(engine::Installation& installation, const engine::SceneSlots& slots) override;
};

}  // namespace stats
