#pragma once
// Winnable deals: every board the level flow builds is dealt again until it is proven
// winnable (the "solver" section of the game's configuration).
#include <nlohmann/json.hpp>

#include "engine/installer.h"
#include "solver/winnable_deal.h"

namespace solver {

void ReadWinnableDealConfig(const nlohmann::json& section, WinnableDealConfig& config);

class SolverInstaller : public engine::Installer {
  public:
    WinnableDealConfig config;

    void Create(engine::Installation& installation) override;
    void Wire(engine::Installation& installation, const engine::SceneSlots& slots) override;
};

}  // namespace solver
