#include "solver/install.h"

#include "core/json_read.h"
#include "flow/install.h"

namespace solver {

void ReadWinnableDealConfig(const nlohmann::json& section, WinnableDealConfig& config) {
    core::json_read::Read(section, "winnableDeals", config.winnableDeals);
    core::json_read::Read(section, "nodeBudget", config.nodeBudget);
    core::json_read::Read(section, "maxRedeals", config.maxRedeals);
}

void SolverInstaller::Create(engine::Installation& installation) {
    ReadWinnableDealConfig(installation.Section("solver"), config);
}

void SolverInstaller::Wire(engine::Installation& installation, const engine::SceneSlots&) {
    if (!config.winnableDeals)
        return;
    GameComponents::LevelGenerator* generator =
        installation.Get<GameComponents::FlowInstaller>().assets.generator;
    if (!generator)
        return;
    const WinnableDealConfig settings = config;
    generator->onMapGenerated.AddListener([generator, settings] {
        if (GameComponents::MapView* map = generator->CurrentMap())
            MakeDealWinnable(*map, settings);
    });
}

}  // namespace solver
