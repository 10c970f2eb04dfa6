#pragma once
// Winnable deals: every board the level flow builds is dealt again until it is proven
// winnable (the "solver" section of the game's configuration); and the hint help.
#include <nlohmann/json.hpp>

#include "engine/installer.h"
#include "solver/hint.h"
#include "solver/winnable_deal.h"

namespace solver {

void ReadWinnableDealConfig(const nlohmann::json& section, WinnableDealConfig& config);

struct SolverAssets {
    Hint* hint = nullptr;
};

class SolverInstaller : public engine::Installer {
  public:
    WinnableDealConfig config;
    long long hintNodeBudget = 200'000;
    SolverAssets assets;

    void Create(engine::Installation& installation) override;
    void Wire(engine::Installation& installation, const engine::SceneSlots& slots) override;

  private:
    void WireHint(engine::Installation& installation, const engine::SceneSlots& slots);
};

}  // namespace solver
