/*
 * Ties the player's statistics into the program in two steps. Create makes the statistics asset
 * and binds its fields to values in the progress storage. Wire then uses the pointer Create left
 * in `assets`: it feeds the asset from the map generator and the help allowance, and builds the
 * popup that reads it.
 */
#include "stats/install.h"

#include "ads/install.h"
#include "engine/entity.h"
#include "flow/install.h"
#include "localisation/install.h"
#include "localisation/localized_ui.h"
#include "resume/install.h"
#include "saved_data/install.h"
#include "screens/install.h"
#include "screens/popup_frame.h"

namespace stats {

void StatsInstaller::Create(engine::Installation& installation) {
    const auto& data = installation.Get<Packs::SavedDataInstaller>();
    engine::World& world = installation.world();
    auto* s = world.CreateAsset<PlayerStatistics>("PlayerStatistics");
    auto value = [&](const char* name) {
        return data.Value<Packs::SavedDataIntObject>(world, data.assets.progress, name);
    };
    s->played = value("StatsPlayed");
    s->won = value("StatsWon");
    s->streak = value("StatsStreak");
    s->bestStreak = value("StatsBestStreak");
    s->helpsUsed = value("StatsHelpsUsed");
    s->attemptOpen =
        data.Value<Packs::SavedDataBoolObject>(world, data.assets.progress, "StatsAttemptOpen");
    assets.statistics = s;
}

void StatsInstaller::Wire(engine::Installation& installation, const engine::SceneSlots& slots) {
    PlayerStatistics* s = assets.statistics;
    auto& flow = installation.Get<GameComponents::FlowInstaller>().assets;
    if (flow.generator) {
        // Runs after the resume has had its say on the board just built.
        resume::LevelSnapshot* snapshot =
            installation.Get<resume::ResumeInstaller>().assets.snapshot;
        // Without a snapshot every generated board counts as a new attempt. A resumed board is
        // skipped, so one attempt raises `played` once and does not break its own run of wins.
        flow.generator->onMapGenerated.AddListener([s, snapshot] {
            if (!snapshot || !snapshot->Resumed())
                s->OnAttemptStarted();
        });
        flow.generator->onWin.AddListener([s](int) { s->OnWon(); });
    }
    if (Packs::HelpAllowance* allowance = installation.Get<Packs::AdsInstaller>().assets.allowance)
        allowance->OnHelpGiven.Subscribe(s, &PlayerStatistics::OnHelpUsed);
    // Only the popup needs a slot. The listeners above are already in place, so counting goes on
    // in a scene without one.
    if (!slots.popups)
        return;
    auto& screens = installation.Get<Packs::ScreensInstaller>();
    Packs::TextCatalog& texts = *installation.Get<Packs::LocalisationInstaller>().assets.texts;
    Packs::UiKit& ui = *screens.assets.ui;
    Packs::PopupFrame f;
    auto* popup = Packs::MakePopup<PopupStatistics>(ui, slots.popups, "PopupStatistics", {860, 900},
                                                    "", screens.config.popupCloseSeconds, f);
    Packs::Localize(f.title, texts.Text("Statistics"));
    popup->statistics = s;
    // The order must match PlayerStatistics::Values() and Describe(), which the popup pairs with
    // its lines by index. Each name also ends a text key: "Played" looks up "StatsPlayed".
    const char* names[] = {"Played", "Won", "WinRate", "BestStreak", "HelpsUsed"};
    for (int i = 0; i < 5; ++i) {
        engine::Text* line =
            ui.Label(f.panel, names[i], Packs::Anchors::Centered({760, 90}, {0, 230.0f - 105 * i}),
                     "", 54, ui.style().darkText, true);
        auto* format = line->entity()->AddComponent<Packs::TextFormatView>();
        format->actionSetText.AddListener([line](std::string text) { line->SetText(text); });
        Packs::LocalizeFormat(format, texts.Text(std::string("Stats") + names[i]));
        // Both lists grow together, so one index means one statistic in either.
        popup->lines.push_back(line);
        popup->lineFormats.push_back(format);
    }
    popup->defaultButton = Packs::LocalizedButton(
        ui, f.panel, "Close", Packs::Anchors::Centered({600, 120}, {0, -350}), texts.Text("Close"),
        ui.style().primary, [popup] { popup->Close(); }, 56);
    Packs::AddCloseButton(ui, f, [popup] { popup->Close(); });
    popup->closeOnBack = true;
}

}  // namespace stats
