#include "app/scenes/settings_popup.h"

#include "leaderboard/popup_change_avatar.h"
#include "saved_data/switch_view.h"
#include "screens/button_template_helper.h"
#include "screens/install.h"
#include "screens/popup_frame.h"
#include "screens/popup_setting.h"
#include "stats/player_statistics.h"

namespace app {

namespace {

using Packs::Anchors;
namespace palette = Packs::palette;

void Switch(Packs::UiKit& ui, engine::Entity* parent, const std::string& name, float y,
            Packs::SavedDataBoolObject* value) {
    ui.Label(parent, name + "Label", Anchors::Centered({400, 110}, {-170, y}), name, 56,
             palette::kDarkText, true);
    engine::Image* face = ui.Panel(parent, name, Anchors::Centered({220, 100}, {230, y}),
                                   palette::kButtonGreen, true);
    face->entity()->AddComponent<engine::Selectable>();
    auto* helper = face->entity()->AddComponent<Packs::ButtonTemplateHelper>();
    helper->elements = {ui.zoom, ui.clickSound};
    auto* on = ui.Panel(face->entity(), "On", Anchors::Fill(), palette::kButtonGreen, false);
    ui.Label(on->entity(), "Text", Anchors::Fill(), "ON", 48, palette::kText, true);
    auto* off = ui.Panel(face->entity(), "Off", Anchors::Fill(), {0.6f, 0.6f, 0.62f, 1}, false);
    ui.Label(off->entity(), "Text", Anchors::Fill(), "OFF", 48, palette::kText, true);
    auto* view = face->entity()->AddComponent<Packs::SwitchView>();
    view->boolObject = value;
    view->onView = on->entity();
    view->offView = off->entity();
}

}  // namespace

void BuildSettingsPopup(engine::Installation& installation, engine::Entity* popups) {
    auto& screens = installation.Get<Packs::ScreensInstaller>();
    Packs::UiKit& ui = *screens.assets.ui;
    Packs::PopupFrame f;
    auto* popup = Packs::MakePopup<Packs::PopupSetting>(
        ui, popups, "PopupSetting", {860, 1040}, "Settings", screens.config.popupCloseSeconds, f);
    Switch(ui, f.panel, "Sound", 270, screens.assets.soundOn);
    Switch(ui, f.panel, "Music", 140, screens.assets.musicOn);
    Switch(ui, f.panel, "Vibration", 10, screens.assets.vibrationOn);
    Packs::PopupEvent* channel = screens.assets.popupEvent;
    ui.Button(
        f.panel, "Avatar", Anchors::Centered({600, 120}, {0, -130}), "Change Avatar",
        palette::kButtonBlue,
        [channel] {
            if (auto* m = channel->popupManager())
                if (auto* p = m->GetPopup<Packs::PopupChangeAvatar>())
                    p->Open();
        },
        52);
    ui.Button(
        f.panel, "Statistics", Anchors::Centered({600, 120}, {0, -265}), "Statistics",
        palette::kButtonBlue,
        [channel] {
            if (auto* m = channel->popupManager())
                if (auto* p = m->GetPopup<stats::PopupStatistics>())
                    p->Open();
        },
        52);
    popup->defaultButton = ui.Button(
        f.panel, "Close", Anchors::Centered({600, 120}, {0, -400}), "Close", palette::kButton,
        [popup] { popup->Close(); }, 56);
    popup->closeOnBack = true;
}

}  // namespace app
