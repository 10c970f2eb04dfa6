/*
 * Sets up the daily challenge in two steps that must run in order: Create decides the day and
 * builds the DailyEntry, then Wire hooks that entry to the pause dialog and, in the daily run, to
 * the win and the Next button. The button handlers do not switch runs themselves. They leave a
 * request on the entry and close their popup, and whoever runs the game acts on the request.
 * Create needs the saved data assets to exist already, and Wire needs those of the flow, screens
 * and localisation.
 */
#include "daily/install.h"

#include <chrono>
#include <filesystem>

#include "core/json_read.h"
#include "core/log.h"
#include "daily/daily_run.h"
#include "engine/ui.h"
#include "flow/install.h"
#include "flow/level_generator.h"
#include "flow/popup_level_completed.h"
#include "flow/popup_pause.h"
#include "localisation/install.h"
#include "localisation/localized_ui.h"
#include "platform/data_folder.h"
#include "platform/wall_clock.h"
#include "saved_data/install.h"
#include "screens/install.h"
#include "screens/text_format_view.h"

namespace daily {

namespace {

// Yesterday's files are of no more use: the board, helps and position they keep are gone.
void RemoveOtherDaysFiles(const std::string& keep) {
    namespace fs = std::filesystem;
    // Opened with an error code, a folder that cannot be read gives an empty loop instead of an
    // exception.
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(platform::DataFolder(), ec)) {
        const std::string name = e.path().filename().string();
        // rfind from position 0 can match only at the start, so this is a prefix test.
        // "settings.dat" is passed over for its prefix and "daily-notes.txt" for its extension.
        if (name == keep || name.rfind("daily-", 0) != 0 || e.path().extension() != ".dat" ||
            !e.is_regular_file(ec))
            continue;
        // remove returns false when nothing was deleted, so the log names only files that really
        // went.
        if (fs::remove(e.path(), ec))
            core::Log::Info("Removed {0}", name);
    }
}

}  // namespace

void DailyConfig::Read(const nlohmann::json& section) {
    core::json_read::Read(section, "active", active);
    core::json_read::Read(section, "date", date);
}

Date Today() {
    // The cast is needed where the system clock ticks more coarsely than a nanosecond, since
    // chrono refuses a lossy conversion that is not spelled out.
    const std::chrono::system_clock::time_point now{
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::nanoseconds(platform::WallClock::UnixNanos()))};
    return DateOf(now);
}

void DailyInstaller::Create(engine::Installation& installation) {
    config.Read(installation.Section("daily"));
    engine::World& world = installation.world();
    const auto& data = installation.Get<Packs::SavedDataInstaller>();
    auto* entry = world.CreateAsset<DailyEntry>("DailyEntry");
    entry->active = config.active;
    // An empty date and a malformed one both give no value and fall back to today. Only the
    // malformed one is worth a warning, as empty is the normal setting.
    const std::optional<Date> chosen = ParseDate(config.date);
    if (!config.date.empty() && !chosen)
        core::Log::Warning("Daily Challenge Date Not A Day: {0}", config.date);
    entry->date = chosen ? *chosen : Today();
    // The run of days won belongs to the player, not to one run: the settings keep it.
    auto value = [&](const char* name) {
        return data.Value<Packs::SavedDataIntObject>(world, data.assets.settings, name);
    };
    entry->lastWonDay = value("DailyLastWonDay");
    // Day 0 is 1970-01-01, a real day, so a default of 0 would read as a win on it. -1 matches
    // DailyStreak's mark for no win yet.
    entry->lastWonDay->defaultValue = -1;
    entry->streak = value("DailyStreak");
    entry->bestStreak = value("DailyBestStreak");
    entry->storage = data.assets.settings;
    assets.entry = entry;
    // Only a daily run that saves to disk clears old files. A run of the levels leaves them alone,
    // and so does one kept in memory.
    if (entry->active && !data.config.inMemory)
        RemoveOtherDaysFiles(ProgressFileOf(entry->date));
}

void DailyInstaller::Wire(engine::Installation& installation, const engine::SceneSlots&) {
    WireEntry(installation);
    if (config.active)
        WireDailyRun(installation);
}

// Runs in both kinds of run, with the label and the request chosen by `active`. Without a pause
// panel or popup there is nowhere to put the entry, and nothing is added.
void DailyInstaller::WireEntry(engine::Installation& installation) {
    const auto& flow = installation.Get<GameComponents::FlowInstaller>().assets;
    if (!flow.pausePanel || !flow.pausePopup)
        return;
    Packs::UiKit& ui = *installation.Get<Packs::ScreensInstaller>().assets.ui;
    Packs::TextCatalog& texts = *installation.Get<Packs::LocalisationInstaller>().assets.texts;
    DailyEntry* entry = assets.entry;
    GameComponents::PopupPause* popup = flow.pausePopup;
    const bool active = entry->active;
    Packs::LocalizedButton(
        ui, flow.pausePanel, "Daily",
        Packs::Anchors::Centered({600, 120}, {0, GameComponents::kPauseSpareRowY}),
        texts.Text(active ? "DailyBackToLevels" : "DailyChallenge"), ui.style().primary,
        [popup, entry, active] {
            // The request is set before the popup closes, so whatever reacts to the closing
            // already finds it.
            entry->request = active ? DailyEntry::Request::Levels : DailyEntry::Request::Daily;
            popup->Close();
        },
        50);
    // The line's centre lies 100 below the button's. Half the button's 120 and half the line's 56
    // take up 88 of that, leaving a gap of 12.
    engine::Text* line =
        ui.Label(flow.pausePanel, "DailyStreak",
                 Packs::Anchors::Centered({800, 56}, {0, GameComponents::kPauseSpareRowY - 100}),
                 "", 40, ui.style().darkText, true);
    auto* format = line->entity()->AddComponent<Packs::TextFormatView>();
    // Attached before the view gets its format or its argument, so the label misses no text the
    // view sends.
    format->actionSetText.AddListener([line](std::string text) { line->SetText(text); });
    Packs::LocalizeFormat(format, texts.Text("DailyStreak"));
    // The run stands as of today: a day missed shows as a run broken.
    auto show = [format, entry] { format->SetAString(std::to_string(entry->StreakToday())); };
    // Called once now so the line has its number from the start, then again at each opening,
    // because a win in between changes the run.
    show();
    popup->onOpen.AddListener(show);
}

// Expects the entry made by Create. The generator and the Next button are each optional, and a
// missing one only drops its own part.
void DailyInstaller::WireDailyRun(engine::Installation& installation) {
    auto& flow = installation.Get<GameComponents::FlowInstaller>().assets;
    DailyEntry* entry = assets.entry;
    if (GameComponents::LevelGenerator* generator = flow.generator) {
        Packs::SavedDataIntObject* worth = flow.currentScore;
        // Runs before the result popup adds the board's worth to the score: the day's board
        // is worth it once, however often it is won that day.
        generator->onWin.AddListener([entry, worth](int) {
            // Must be asked before RecordWin, which makes today the last day won. The other way
            // round, even the day's first win would be worth 0.
            if (entry->WonToday())
                worth->SetValue(0);
            entry->RecordWin();
        });
    }
    // After the day's board, Next goes back to the levels.
    if (engine::Button* next = flow.nextButton) {
        Packs::PopupEvent* popups = installation.Get<Packs::ScreensInstaller>().assets.popupEvent;
        // Drops the handlers Next already has, so a click no longer does what they did. A handler
        // added after this point would run beside the new one.
        next->onClick.RemoveAllListeners();
        next->onClick.AddListener([entry, popups] {
            entry->request = DailyEntry::Request::Levels;
            // The popup is looked up at the click, not while wiring, and each step may come back
            // null. The request stands even when there is no popup to close.
            if (Packs::PopupManager* m = popups ? popups->popupManager() : nullptr)
                if (auto* done = m->GetPopup<GameComponents::PopupLevelCompleted>())
                    done->Close();
        });
    }
}

}  // namespace daily
