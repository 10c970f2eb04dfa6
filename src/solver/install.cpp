/*
 * Reads the solver settings, then hooks the solver into the running game. Create must come before
 * Wire, which hands the settings on. Wire adds the hint to the scene and lets the help allowance
 * and the H key reach it, then has each newly generated map checked and redealt.
 */
#include "solver/install.h"

#include "ads/install.h"
#include "core/json_read.h"
#include "engine/entity.h"
#include "flow/install.h"
#include "screens/install.h"

namespace solver {

void ReadWinnableDealConfig(const nlohmann::json& section, WinnableDealConfig& config) {
    core::json_read::Read(section, "winnableDeals", config.winnableDeals);
    core::json_read::Read(section, "nodeBudget", config.nodeBudget);
    core::json_read::Read(section, "maxRedeals", config.maxRedeals);
}

void SolverInstaller::Create(engine::Installation& installation) {
    ReadWinnableDealConfig(installation.Section("solver"), config);
    core::json_read::Read(installation.Section("solver"), "hintNodeBudget", hintNodeBudget);
}

void SolverInstaller::Wire(engine::Installation& installation, const engine::SceneSlots& slots) {
    // Comes before the early returns, so hints work with winnable deals switched off or no
    // generator present.
    WireHint(installation, slots);
    if (!config.winnableDeals)
        return;
    GameComponents::LevelGenerator* generator =
        installation.Get<GameComponents::FlowInstaller>().assets.generator;
    if (!generator)
        return;
    // The listener keeps its own copy, so later changes to config do not reach it.
    const WinnableDealConfig settings = config;
    generator->onMapGenerated.AddListener([generator, settings] {
        if (GameComponents::MapView* map = generator->CurrentMap())
            MakeDealWinnable(*map, settings);
    });
}

void SolverInstaller::WireHint(engine::Installation& installation,
                               const engine::SceneSlots& slots) {
    if (!slots.root)
        return;
    Hint* hint = installation.world().CreateEntity("Hint", slots.root)->AddComponent<Hint>();
    hint->levelGenerator = installation.Get<GameComponents::FlowInstaller>().assets.levelGenerator;
    hint->nodeBudget = hintNodeBudget;
    assets.hint = hint;
    Packs::HelpAllowance* allowance = installation.Get<Packs::AdsInstaller>().assets.allowance;
    // Without an allowance onKey stays unset, and the H key does nothing.
    if (!allowance)
        return;
    // The allowance's callbacks hold the hint by a Ref they test first: once the hint is gone,
    // canHint answers false and showHint does nothing.
    engine::Ref<Hint> ref(hint);
    allowance->canHint = [ref] { return ref && ref->CanHint(); };
    allowance->showHint = [ref] {
        if (ref)
            ref->Show();
    };
    // The key is the button's twin: not while a popup covers the board.
    Packs::PopupEvent* popups = installation.Get<Packs::ScreensInstaller>().assets.popupEvent;
    hint->onKey = [allowance, popups] {
        if (Packs::PopupManager* m = popups ? popups->popupManager() : nullptr;
            m && !m->GetShowingPopup().empty())
            return;
        allowance->Hint();
    };
}

}  // namespace solver
