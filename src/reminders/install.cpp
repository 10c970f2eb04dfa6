/*
 * Builds the daily reminders feature in two stages that must run in order. Create reads the
 * settings and makes the assets that hold the channel, the texts, the manager and the flag that
 * permits the question. Wire then builds the popup, hands the manager a callback that opens it,
 * and adds an entity whose schedule and controller components share that manager. A listener on
 * the level generator raises the flag once play is past the first level. Both stages take assets
 * from other installers, so those must be filled in beforehand.
 */
#include "reminders/install.h"

#include "core/json_read.h"
#include "core/log.h"
#include "engine/entity.h"
#include "flow/install.h"
#include "flow/level_generator.h"
#include "localisation/install.h"
#include "localisation/localized_ui.h"
#include "saved_data/install.h"
#include "screens/install.h"
#include "screens/popup_frame.h"

namespace Packs {

namespace {

// Accepts a language as its enum number or as its exact, case-sensitive name. Numbers from 0 up to
// and including Unknown pass, so an entry may name Unknown itself; -1, a fraction or a boolean
// gives nullopt.
std::optional<platform::SystemLanguage> LanguageOf(const nlohmann::json& value) {
    constexpr int kLast = static_cast<int>(platform::SystemLanguage::Unknown);
    if (value.is_number_integer()) {
        const int n = value.get<int>();
        if (n >= 0 && n <= kLast)
            return static_cast<platform::SystemLanguage>(n);
    } else if (value.is_string()) {
        for (int n = 0; n <= kLast; ++n) {
            const auto language = static_cast<platform::SystemLanguage>(n);
            if (platform::SystemLanguageName(language) == value.get<std::string>())
                return language;
        }
    }
    return std::nullopt;
}

}  // namespace

// Scalars are read over the defaults, while the texts are replaced as a whole.
void RemindersConfig::Read(const nlohmann::json& section) {
    using core::json_read::Read;
    Read(section, "pushId", pushId);
    Read(section, "noticePerDay", noticePerDay);
    Read(section, "differentMin", differentMin);
    const nlohmann::json& chanel = core::json_read::Section(section, "chanel");
    Read(chanel, "id", chanelId);
    Read(chanel, "name", chanelName);
    Read(chanel, "importance", importance);
    Read(chanel, "description", description);
    // Without a "texts" array the present list stays. The check for the key also has to precede
    // the lookup, because indexing a const JSON object with a missing key is undefined.
    if (!section.is_object() || !section.contains("texts") || !section["texts"].is_array())
        return;
    // An empty array therefore leaves no texts at all. File order is kept, and it matters because
    // the first entry serves languages without one of their own.
    texts.clear();
    for (const auto& entry : section["texts"]) {
        const auto language = entry.is_object() && entry.contains("language")
                                  ? LanguageOf(entry["language"])
                                  : std::nullopt;
        // One unusable entry costs only itself; the entries after it are still read.
        if (!language) {
            core::Log::Warning("Reminder texts without a known language are left out");
            continue;
        }
        PushSettingForLanguage texts_;
        texts_.language = *language;
        // A known language without a "settings" array is still added, with an empty list, for
        // which GetRandomSetting returns null.
        if (entry.contains("settings") && entry["settings"].is_array())
            for (const auto& s : entry["settings"])
                texts_.settings.push_back(
                    {core::json_read::Text(s, "title"), core::json_read::Text(s, "text")});
        texts.push_back(std::move(texts_));
    }
}

void RemindersInstaller::Create(engine::Installation& installation) {
    // Has to come first, since the assets below take their values from the config.
    config.Read(installation.Section("reminders"));
    engine::World& world = installation.world();
    assets.chanel = world.CreateAsset<DesktopChanelSetting>("DesktopChanelSetting");
    assets.chanel->chanelId = config.chanelId;
    assets.chanel->chanelName = config.chanelName;
    assets.chanel->importance = static_cast<NotificationImportance>(config.importance);
    assets.chanel->description = config.description;
    assets.setting = world.CreateAsset<CustomNotificationSetting>("CustomNotificationSetting");
    assets.setting->pushId = config.pushId;
    assets.setting->pushSettings = config.texts;
    assets.manager = world.CreateAsset<NotificationManager>("NotificationManager");
    assets.manager->desktopChanelSetting = assets.chanel;
    assets.manager->iconFolder = installation.paths().NotificationIconsFolder();
    assets.scheduleInstance =
        world.CreateAsset<NotificationDailyScheduleInstance>("NotificationDailyScheduleInstance");
    const auto& data = installation.Get<SavedDataInstaller>();
    assets.canAskPermission =
        data.Value<SavedDataBoolObject>(world, data.assets.settings, "CanAskDailyReminders");
}

namespace {

// The title starts empty and gets its text from the catalog. The sizes and offsets leave gaps of
// 30 between the stacked items: Allow ends at -110 - 70 = -180 and NotNow begins at -270 + 60 =
// -210, so changing a height means moving its neighbours.
PopupAllowReminders* BuildPrompt(engine::Installation& installation, engine::Entity* popups) {
    auto& screens = installation.Get<ScreensInstaller>();
    UiKit& ui = *screens.assets.ui;
    TextCatalog& texts = *installation.Get<LocalisationInstaller>().assets.texts;
    PopupFrame f;
    auto* popup = MakePopup<PopupAllowReminders>(ui, popups, "PopupAllowReminders", {980, 720}, "",
                                                 screens.config.popupCloseSeconds, f);
    // A question rather than a name: smaller than other titles, so it stays on one line.
    f.title->SetFontSize(64);
    Localize(f.title, texts.Text("RemindersTitle"));
    LocalizedLabel(ui, f.panel, "Why", Anchors::Centered({860, 200}, {0, 90}),
                   texts.Text("RemindersWhy"), 48, ui.style().darkText);
    LocalizedButton(
        ui, f.panel, "Allow", Anchors::Centered({600, 140}, {0, -110}),
        texts.Text("RemindersAllow"), ui.style().confirm, [popup] { popup->Answer(true); }, 64);
    LocalizedButton(
        ui, f.panel, "NotNow", Anchors::Centered({600, 120}, {0, -270}),
        texts.Text("RemindersNotNow"), ui.style().secondary, [popup] { popup->Answer(false); }, 56);
    return popup;
}

}  // namespace

void RemindersInstaller::Wire(engine::Installation& installation, const engine::SceneSlots& slots) {
    engine::World& world = installation.world();
    assets.prompt = BuildPrompt(installation, slots.popups);
    // The callback is stored in the manager asset and may be called after the popup is gone. The
    // reference is checked at each call, and a missing popup yields false, meaning the question
    // cannot be asked now.
    engine::Ref<PopupAllowReminders> prompt(assets.prompt);
    assets.manager->askPermission = [prompt](std::function<void(bool)> answer) {
        PopupAllowReminders* popup = prompt.Get();
        return popup != nullptr && popup->Ask(std::move(answer));
    };

    engine::Entity* entity = world.CreateEntity("Reminders", slots.root);
    auto* schedule = entity->AddComponent<NotificationDailySchedule>();
    // The storage is held through its interface, so the cast crosses to the engine object that
    // SetValue takes; it gives null if the storage is not one.
    schedule->dataStore.SetValue(
        dynamic_cast<engine::Object*>(installation.Get<SavedDataInstaller>().assets.progress));
    schedule->notificationManager = assets.manager;
    schedule->notificationSetting = assets.setting;
    schedule->instanceObject = assets.scheduleInstance;
    schedule->noticePerDay = config.noticePerDay;
    schedule->differentMin = config.differentMin;
    assets.schedule = schedule;
    auto* controller = entity->AddComponent<NotificationController>();
    controller->notificationManager.SetValue(assets.manager);
    controller->flagCanRequestPermission = assets.canAskPermission;
    assets.controller = controller;

    // The question waits until the player has finished a level and sees the next board.
    const auto& flow = installation.Get<GameComponents::FlowInstaller>().assets;
    SavedDataBoolObject* canAsk = assets.canAskPermission;
    SavedDataIntObject* levelIndex = flow.levelIndex;
    if (flow.generator)
        flow.generator->onMapGenerated.AddListener([canAsk, levelIndex] {
            // The index counts from zero: at 0 the first level is on the board and nothing
            // happens, at 1 the flag is set. Testing the flag as well avoids writing it again for
            // each later board.
            if (levelIndex->Value() >= 1 && !canAsk->Value())
                canAsk->SetValue(true);
        });
}

}  // namespace Packs
