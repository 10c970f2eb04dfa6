/*
 * Assembles the settings popup from widgets wired to shared state in the installers. Each switch
 * row is tied to a saved boolean by pointer, and the language, avatar and statistics buttons look
 * up their target popup through the popup channel at the moment of the tap. Texts come from the
 * localisation catalogue, except the current language's name, which a helper component pushes into
 * its label. The frame has to be made first, since the rows are laid on the panel it hands back.
 */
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

// Opens the popup of type P, when the manager and the popup exist.
template <class P>
void OpenPopup(Packs::PopupEvent* channel) {
    // The lookup runs on each call, so a button may be built before the popup it opens. With no
    // manager, or no popup of type P, the tap does nothing; the channel itself must not be null.
    if (auto* m = channel->popupManager())
        if (auto* p = m->GetPopup<P>())
            p->Open();
}

// A switch that looks like one: a rounded track, green with the knob at the right when on,
// grey with the knob at the left when off, the word for its state beside the knob.
void Switch(Packs::UiKit& ui, Packs::TextCatalog& texts, engine::Entity* parent,
            const std::string& name, float y, Packs::SavedDataBoolObject* value) {
    // This reference is read by the `state` lambda below as well, which captures by reference and
    // so may only be called inside this function.
    const Packs::Style& style = ui.style();
    // The names of the rows stand in one column, flush left.
    Packs::LocalizedLabel(ui, parent, name + "Label", Anchors::Centered({400, 110}, {-170, y}),
                          texts.Text(name), style.headingSize, style.darkText, true)
        ->SetAlignment(engine::TextAnchor::MiddleLeft);
    // The other measures derive from these: a knob of 80 in a track 100 high leaves an inset of
    // (100 - 80) / 2 = 10 on each side.
    const engine::Vec2 track{230, 100};
    const float knob = 80, inset = (track.y - knob) / 2;
    engine::Image* face =
        ui.Panel(parent, name, Anchors::Centered(track, {230, y}), style.switchOff, true);
    face->SetShape(style.Rounded(track.y / 2));
    // The track is a plain panel, not a button from the kit, so it gets its selectable, zoom and
    // click sound here.
    face->entity()->AddComponent<engine::Selectable>();
    auto* helper = face->entity()->AddComponent<Packs::ButtonTemplateHelper>();
    helper->elements = {ui.zoom, ui.clickSound};
    // Builds one complete face of the switch, colour, knob and word, filling the track. Both faces
    // exist at once and overlap exactly; the SwitchView below is given the two entities.
    auto state = [&](const char* viewName, engine::Color colour, bool on, const char* text) {
        engine::Image* view = ui.Panel(face->entity(), viewName, Anchors::Fill(), colour, false);
        engine::Shape viewShape = style.Rounded(track.y / 2);
        viewShape.shade = -0.22f;  // sunken
        view->SetShape(viewShape);
        // Used for both anchors and the pivot, so the knob's own edge is pinned to the track's
        // edge and the inset moves it inward: -10 from the right when on, +10 from the left when
        // off.
        const float side = on ? 1.0f : 0.0f;
        engine::Image* thumb = ui.Panel(
            view->entity(), "Knob",
            {{side, 0.5f}, {side, 0.5f}, {side, 0.5f}, {knob, knob}, {on ? -inset : inset, 0}},
            engine::Color::White(), false);
        engine::Shape thumbShape = style.Rounded(knob / 2);
        thumbShape.shade = 0.12f;
        thumbShape.shadowBlur = 10;
        thumbShape.shadowOffset = {0, -3};
        thumbShape.shadowAlpha = 0.35f;
        thumb->SetShape(thumbShape);
        // The word takes the track less the knob and both insets: 230 - 100 = 130 wide, shifted 45
        // away from the knob. When on it spans 5 to 135 from the left, and the knob 140 to 220.
        Packs::LocalizedLabel(ui, view->entity(), "Text",
                              {{0, 0},
                               {1, 1},
                               {0.5f, 0.5f},
                               {-(knob + inset * 2), 0},
                               {on ? -(knob + inset) / 2 : (knob + inset) / 2, 0}},
                              texts.Text(text), style.smallSize - 4, style.text, true);
        return view;
    };
    auto* on = state("On", style.confirm, true, "SwitchOn");
    auto* off = state("Off", style.switchOff, false, "SwitchOff");
    // Holds the saved value by pointer, not a copy, so the value must outlive the popup.
    auto* view = face->entity()->AddComponent<Packs::SwitchView>();
    view->boolObject = value;
    view->onView = on->entity();
    view->offView = off->entity();
}

// The language row: its name, and a button naming the current language that opens the list.
void LanguageRow(Packs::UiKit& ui, Packs::TextCatalog& texts, engine::Entity* parent, float y,
                 Packs::PopupEvent* channel) {
    Packs::LocalizedLabel(ui, parent, "LanguageLabel", Anchors::Centered({400, 110}, {-170, y}),
                          texts.Text("Language"), ui.style().headingSize, ui.style().darkText, true)
        ->SetAlignment(engine::TextAnchor::MiddleLeft);
    // The button gets an empty caption because its text is a language name rather than a catalogue
    // entry; the label added next carries it.
    engine::Button* button = ui.Button(
        parent, "Language", Anchors::Centered({320, 100}, {190, y}), "", ui.style().secondary,
        [channel] { OpenPopup<Packs::PopupSelectLanguage>(channel); });
    engine::Text* name =
        ui.Label(button->entity(), "Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-24, 0}, {0, 0}}, "",
                 44, ui.style().text, true);
    // The helper sits on the label's own entity, and the listener writes each name it receives
    // into that same label.
    auto* helper = name->entity()->AddComponent<Packs::CurrentLanguageHelper>();
    helper->actionUpdateLanguageName.AddListener([name](std::string s) { name->SetText(s); });
}

}  // namespace

void BuildSettingsPopup(engine::Installation& installation, engine::Entity* popups) {
    auto& screens = installation.Get<Packs::ScreensInstaller>();
    Packs::TextCatalog& texts = *installation.Get<Packs::LocalisationInstaller>().assets.texts;
    Packs::UiKit& ui = *screens.assets.ui;
    Packs::PopupFrame f;
    // Fills `f` with the frame's pieces, so `f.title` and `f.panel` are usable only after this
    // call. The title is passed empty and localised next.
    auto* popup = Packs::MakePopup<Packs::PopupSetting>(ui, popups, "PopupSetting", {860, 1360}, "",
                                                        screens.config.popupCloseSeconds, f);
    Packs::Localize(f.title, texts.Text("Settings"));
    // Rows are placed by their centre's height in the panel, 130 apart for the switches and the
    // language; a new row means shifting those below it.
    Switch(ui, texts, f.panel, "Sound", 400, screens.assets.soundOn);
    Switch(ui, texts, f.panel, "Music", 270, screens.assets.musicOn);
    Switch(ui, texts, f.panel, "Vibration", 140, screens.assets.vibrationOn);
    Packs::PopupEvent* channel = screens.assets.popupEvent;
    // The buttons stand far enough apart that a lip and its shadow clear the next one.
    LanguageRow(ui, texts, f.panel, 10, channel);
    Packs::LocalizedButton(
        ui, f.panel, "Avatar", Anchors::Centered({600, 110}, {0, -130}), texts.Text("ChangeAvatar"),
        ui.style().secondary, [channel] { OpenPopup<Packs::PopupChangeAvatar>(channel); }, 52);
    Packs::LocalizedButton(
        ui, f.panel, "Statistics", Anchors::Centered({600, 110}, {0, -270}),
        texts.Text("Statistics"), ui.style().secondary,
        [channel] { OpenPopup<stats::PopupStatistics>(channel); }, 52);
    Packs::ShareConfig* share = installation.Get<Packs::SharingInstaller>().assets.share;
    Packs::LocalizedButton(
        ui, f.panel, "ShareGame", Anchors::Centered({600, 110}, {0, -410}), texts.Text("Share"),
        ui.style().secondary, [share] { share->Share(); }, 52);
    // The bottom button is also the popup's default; it, the frame's close button and the back
    // action are three ways out.
    popup->defaultButton = Packs::LocalizedButton(
        ui, f.panel, "Close", Anchors::Centered({600, 120}, {0, -560}), texts.Text("Close"),
        ui.style().primary, [popup] { popup->Close(); }, 56);
    ui.SetIcon(popup->defaultButton, "check");
    Packs::AddCloseButton(ui, f, [popup] { popup->Close(); });
    popup->closeOnBack = true;
}

}  // namespace app
