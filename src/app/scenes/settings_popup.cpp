#include "app/scenes/settings_popup.h"

#include "leaderboard/popup_change_avatar.h"
#include "localisation/current_language_helper.h"
#include "localisation/install.h"
#include "localisation/localized_ui.h"
#include "saved_data/switch_view.h"
#include "screens/button_template_helper.h"
#include "screens/install.h"
#include "screens/popup_frame.h"
#include "screens/popup_setting.h"
#include "sharing/install.h"
#include "stats/player_statistics.h"

namespace app {

namespace {

using Packs::Anchors;
namespace palette = Packs::palette;

// Opens the popup of type P, when the manager and the popup exist.
template <class P>
void OpenPopup(Packs::PopupEvent* channel) {
    if (auto* m = channel->popupManager())
        if (auto* p = m->GetPopup<P>())
            p->Open();
}

void Switch(Packs::UiKit& ui, Packs::TextCatalog& texts, engine::Entity* parent,
            const std::string& name, float y, Packs::SavedDataBoolObject* value) {
    Packs::LocalizedLabel(ui, parent, name + "Label", Anchors::Centered({400, 110}, {-170, y}),
                          texts.Text(name), 56, palette::kDarkText, true);
    engine::Image* face = ui.Panel(parent, name, Anchors::Centered({220, 100}, {230, y}),
                                   palette::kButtonGreen, true);
    face->entity()->AddComponent<engine::Selectable>();
    auto* helper = face->entity()->AddComponent<Packs::ButtonTemplateHelper>();
    helper->elements = {ui.zoom, ui.clickSound};
    auto* on = ui.Panel(face->entity(), "On", Anchors::Fill(), palette::kButtonGreen, false);
    Packs::LocalizedLabel(ui, on->entity(), "Text", Anchors::Fill(), texts.Text("SwitchOn"), 48,
                          palette::kText, true);
    auto* off = ui.Panel(face->entity(), "Off", Anchors::Fill(), {0.6f, 0.6f, 0.62f, 1}, false);
    Packs::LocalizedLabel(ui, off->entity(), "Text", Anchors::Fill(), texts.Text("SwitchOff"), 48,
                          palette::kText, true);
    auto* view = face->entity()->AddComponent<Packs::SwitchView>();
    view->boolObject = value;
    view->onView = on->entity();
    view->offView = off->entity();
}

// The language row: its name, and a button naming the current language that opens the list.
void LanguageRow(Packs::UiKit& ui, Packs::TextCatalog& texts, engine::Entity* parent, float y,
                 Packs::PopupEvent* channel) {
    Packs::LocalizedLabel(ui, parent, "LanguageLabel", Anchors::Centered({400, 110}, {-170, y}),
                          texts.Text("Language"), 56, palette::kDarkText, true);
    engine::Button* button = ui.Button(
        parent, "Language", Anchors::Centered({320, 100}, {190, y}), "", palette::kButtonBlue,
        [channel] { OpenPopup<Packs::PopupSelectLanguage>(channel); });
    engine::Text* name =
        ui.Label(button->entity(), "Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-24, 0}, {0, 0}}, "",
                 44, palette::kText, true);
    auto* helper = name->entity()->AddComponent<Packs::CurrentLanguageHelper>();
    helper->actionUpdateLanguageName.AddListener([name](std::string s) { name->text = s; });
}

}  // namespace

void BuildSettingsPopup(engine::Installation& installation, engine::Entity* popups) {
    auto& screens = installation.Get<Packs::ScreensInstaller>();
    Packs::TextCatalog& texts = *installation.Get<Packs::LocalisationInstaller>().assets.texts;
    Packs::UiKit& ui = *screens.assets.ui;
    Packs::PopupFrame f;
    auto* popup = Packs::MakePopup<Packs::PopupSetting>(ui, popups, "PopupSetting", {860, 1320}, "",
                                                        screens.config.popupCloseSeconds, f);
    Packs::Localize(f.title, texts.Text("Settings"));
    Switch(ui, texts, f.panel, "Sound", 360, screens.assets.soundOn);
    Switch(ui, texts, f.panel, "Music", 230, screens.assets.musicOn);
    Switch(ui, texts, f.panel, "Vibration", 100, screens.assets.vibrationOn);
    Packs::PopupEvent* channel = screens.assets.popupEvent;
    LanguageRow(ui, texts, f.panel, -30, channel);
    Packs::LocalizedButton(
        ui, f.panel, "Avatar", Anchors::Centered({600, 120}, {0, -170}), texts.Text("ChangeAvatar"),
        palette::kButtonBlue, [channel] { OpenPopup<Packs::PopupChangeAvatar>(channel); }, 52);
    Packs::LocalizedButton(
        ui, f.panel, "Statistics", Anchors::Centered({600, 120}, {0, -300}),
        texts.Text("Statistics"), palette::kButtonBlue,
        [channel] { OpenPopup<stats::PopupStatistics>(channel); }, 52);
    Packs::ShareConfig* share = installation.Get<Packs::SharingInstaller>().assets.share;
    Packs::LocalizedButton(
        ui, f.panel, "ShareGame", Anchors::Centered({600, 120}, {0, -430}), texts.Text("Share"),
        palette::kButtonBlue, [share] { share->Share(); }, 52);
    popup->defaultButton = Packs::LocalizedButton(
        ui, f.panel, "Close", Anchors::Centered({600, 120}, {0, -570}), texts.Text("Close"),
        palette::kButton, [popup] { popup->Close(); }, 56);
    popup->closeOnBack = true;
}

}  // namespace app
