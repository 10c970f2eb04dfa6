/*
 * Builds the three popups of the level flow in code: each builder has MakePopup create a framed
 * popup, fills its panel with labels, images and buttons, and hands the popup the assets it works
 * on. The installers' assets are read while building, so they must be in place before a builder
 * runs. Clicks and onOpen listeners hold raw pointers to the popup and its parts, which must live
 * as long as the listeners can be called. Chosen buttons, popups and a panel are also stored in
 * the flow assets for use elsewhere.
 */
#include "flow/result_popups.h"

#include "board/install.h"
#include "engine/ui.h"
#include "flow/increase_anim.h"
#include "flow/install.h"
#include "flow/level_generator.h"
#include "flow/popup_game_over.h"
#include "flow/popup_level_completed.h"
#include "flow/popup_pause.h"
#include "flow/star_view.h"
#include "leaderboard/install.h"
#include "leaderboard/popup_leaderboard.h"
#include "localisation/install.h"
#include "localisation/localized_ui.h"
#include "saved_data/install.h"
#include "screens/confetti.h"
#include "screens/float_tween.h"
#include "screens/install.h"
#include "screens/pop_in.h"
#include "screens/popup_frame.h"
#include "toasts/install.h"
#include "toasts/toast_on_enable.h"

namespace GameComponents {

namespace {

using engine::Color;
using engine::Vec2;
using Packs::Anchors;

Packs::TextCatalog& Texts(engine::Installation& installation) {
    return *installation.Get<Packs::LocalisationInstaller>().assets.texts;
}

}  // namespace

void BuildLevelCompletedPopup(engine::Installation& installation, engine::Entity* popups) {
    auto& screens = installation.Get<Packs::ScreensInstaller>();
    // Const because it is only read; the writes to the flow assets further down fetch the
    // installer again without const.
    const auto& flow = installation.Get<FlowInstaller>();
    const auto& leaderboard = installation.Get<Packs::LeaderboardInstaller>().assets;
    Packs::UiKit& ui = *screens.assets.ui;
    Packs::TextCatalog& texts = Texts(installation);
    Packs::PopupFrame f;
    // MakePopup fills f, so its title, panel and root can be used only after this call. The title
    // is passed empty because Localize then sets it from the catalogue.
    auto* popup = Packs::MakePopup<PopupLevelCompleted>(
        ui, popups, "PopupLevelCompleted", {900, 1060}, "", screens.config.popupCloseSeconds, f);
    Packs::Localize(f.title, texts.Text("LevelCompleted"));
    popup->levelGeneratorInstance = flow.assets.levelGenerator;
    popup->totalScore = leaderboard.totalScore;
    popup->topScoreDataObject = leaderboard.topScore;
    popup->avatarGetter = leaderboard.avatars;

    // The stars stand on a dark shelf: gold on the light panel would hardly read.
    engine::Image* shelf = ui.Panel(f.panel, "StarShelf", Anchors::Centered({640, 190}, {0, 283}),
                                    ui.style().band, false);
    // The shape is read, given its new corner radius and set back, which keeps its other
    // properties.
    engine::Shape shelfShape = shelf->shape();
    shelfShape.cornerRadius = ui.style().buttonRadius;
    shelf->SetShape(shelfShape);
    engine::RectTransform* row = ui.Rect(f.panel, "Stars", Anchors::Centered({600, 180}, {0, 280}));
    auto* stars = row->entity()->AddComponent<StarView>();
    stars->delayTimeStart = flow.config.starDelayStart;
    stars->delayTimeForAnim = flow.config.starDelayEach;
    for (int i = 0; i < 3; ++i) {
        // The three stars stand at x -190, 0 and 190, with the middle one raised by 20. At 180
        // wide they leave 10 between neighbours.
        Vec2 at{(static_cast<float>(i) - 1) * 190, i == 1 ? 20.0f : 0.0f};
        engine::RectTransform* place =
            ui.Rect(row->entity(), "Star", Anchors::Centered({180, 180}, at));
        auto* star = place->entity()->AddComponent<AStarView>();
        engine::Text* dim = ui.Label(place->entity(), "Off", Anchors::Fill(), "\u2605", 170,
                                     {0.78f, 0.76f, 0.70f, 1});
        engine::Text* lit =
            ui.Label(place->entity(), "On", Anchors::Fill(), "\u2605", 170, ui.style().accent);
        lit->entity()->AddComponent<Packs::PopIn>();
        // AStarView switches between these two entities, so the pop-in belongs on the lit glyph
        // alone.
        star->onView = lit->entity();
        star->offView = dim->entity();
        // The order of adding is the order of lighting: StarView lights the stars whose index is
        // below the count, so they must go in from left to right.
        stars->stars.push_back(star);
    }
    popup->starView = stars;

    engine::Image* avatar = ui.Panel(f.panel, "Avatar", Anchors::Centered({150, 150}, {-260, 80}),
                                     Color::White(), false);
    // The panel starts out plain white and gets its picture only when the popup invokes this
    // event.
    popup->actionSetAvatar.AddListener([avatar](engine::Sprite* s) { avatar->SetSprite(s); });

    engine::RectTransform* counts =
        ui.Rect(f.panel, "IncreaseAnim", Anchors::Centered({560, 200}, {90, 80}));
    // Switched off before its parts are added, so the toast component below, which acts on being
    // enabled, is set up under an inactive parent. Nothing in this builder switches it on again.
    counts->entity()->SetActive(false);
    auto* increase = counts->entity()->AddComponent<IncreaseAnim>();
    increase->textScore =
        ui.Label(counts->entity(), "Bonus", {{0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "+0",
                 80, {0.102f, 0.478f, 0.235f, 1}, true);  // a green that reads on the panel
    increase->textRank =
        ui.Label(counts->entity(), "Rank", {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "#0",
                 64, ui.style().darkText, true);
    // It takes the same lower half as the rank label, so the two would overlap if both were shown;
    // the bonus has the upper half.
    increase->noInternetIcon =
        Packs::LocalizedLabel(ui, counts->entity(), "NoInternet",
                              {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                              texts.Text("Offline"), 48, {0.6f, 0.3f, 0.3f, 1})
            ->entity();
    // Where the rank is missing, a word on why.
    auto* offlineToast = increase->noInternetIcon->AddComponent<Packs::ToastOnEnable>();
    offlineToast->toastEvent = installation.Get<Packs::ToastsInstaller>().assets.toastEvent;
    offlineToast->text = texts.Text("ToastNoConnectionRank");
    popup->increaseAnim = increase;

    // The count waits as long as the star reveal lasts: with a start delay of 0.5 and 0.3 for each
    // star, it begins after 1.4 seconds. The 3 must match the number of stars built above. The
    // tween sits on the root because the counts entity starts inactive, and it writes straight
    // into the fields of IncreaseAnim, which must outlive it.
    auto* count = f.root->AddComponent<Packs::FloatTween>();
    count->targets = {&increase->percentBonusScore, &increase->percentRank};
    count->delay = flow.config.starDelayStart + 3 * flow.config.starDelayEach;
    count->duration = flow.config.resultCountSeconds;
    popup->onOpen.AddListener([count] { count->Play(); });

    // Confetti over the whole window as the popup opens.
    auto* confetti =
        ui.Rect(f.root, "Confetti", Anchors::Fill())->entity()->AddComponent<Packs::Confetti>();
    const Packs::Style& style = ui.style();
    confetti->colours = {style.accent,  style.primary, style.secondary,
                         style.confirm, style.danger,  {0.62f, 0.36f, 0.86f, 1}};
    popup->onOpen.AddListener([confetti] { confetti->Play(); });

    // The table the rank above comes from; on its right the share button stands.
    Packs::PopupEvent* channel = screens.assets.popupEvent;
    // At 440 wide around -150 the button spans -370 to 70, which leaves 380 units free up to the
    // panel's right edge at 450.
    installation.Get<FlowInstaller>().assets.leaderboardButton = Packs::LocalizedButton(
        ui, f.panel, "Leaderboard", Anchors::Centered({440, 90}, {-150, -100}),
        texts.Text("Leaderboard"), ui.style().primary,
        [channel] {
            // The leaderboard is looked up on the click, so it need not exist while this popup is
            // being built. Without a manager or a leaderboard popup the click does nothing.
            if (auto* manager = channel->popupManager())
                if (auto* board = manager->GetPopup<Packs::PopupLeaderboard>())
                    board->Open();
        },
        46);
    popup->defaultButton = Packs::LocalizedButton(
        ui, f.panel, "Next", Anchors::Centered({620, 140}, {0, -250}), texts.Text("Next"),
        ui.style().confirm, [popup] { popup->Next(); }, 64);
    ui.SetIcon(popup->defaultButton, "next");
    installation.Get<FlowInstaller>().assets.nextButton = popup->defaultButton;
    // Replay spans -350 to -470, 30 below the bottom of Next and 60 above the panel's edge at
    // -530; a taller button would need a taller panel.
    ui.SetIcon(Packs::LocalizedButton(
                   ui, f.panel, "Replay", Anchors::Centered({620, 120}, {0, -410}),
                   texts.Text("Replay"), ui.style().secondary, [popup] { popup->Replay(); }, 56),
               "replay");
}

// The sizes and positions given while building are those of the full layout with the continue
// button; the onOpen listener sets them anew at each opening.
void BuildGameOverPopup(engine::Installation& installation, engine::Entity* popups) {
    auto& screens = installation.Get<Packs::ScreensInstaller>();
    const auto& flow = installation.Get<FlowInstaller>();
    const auto& board = installation.Get<BoardInstaller>().assets.board;
    Packs::UiKit& ui = *screens.assets.ui;
    Packs::TextCatalog& texts = Texts(installation);
    Packs::PopupFrame f;
    auto* popup = Packs::MakePopup<PopupGameOver>(ui, popups, "PopupGameOver", {900, 820}, "",
                                                  screens.config.popupCloseSeconds, f);
    Packs::Localize(f.title, texts.Text("TrayFull"));
    popup->levelGeneratorInstance = flow.assets.levelGenerator;
    popup->mapUserHelpExtensionInstance = board.helpInstance;
    popup->revived = board.revived;
    engine::Text* hint =
        Packs::LocalizedLabel(ui, f.panel, "Hint", Anchors::Centered({800, 140}, {0, 150}),
                              texts.Text("TrayFullHint"), 48, ui.style().mutedText);
    engine::Button* revive = Packs::LocalizedButton(
        ui, f.panel, "Continue", Anchors::Centered({620, 140}, {0, -20}), texts.Text("Continue"),
        ui.style().confirm, [popup] { popup->Continue(); }, 64);
    ui.SetIcon(revive, "play");
    // The popup gets the entity, not the button, and the listener below reads its active flag to
    // learn whether a continue is offered.
    popup->buttonRevive = revive->entity();
    auto& flowAssets = installation.Get<FlowInstaller>().assets;
    flowAssets.continueButton = revive;
    flowAssets.gameOverPopup = popup;
    engine::Button* replay = Packs::LocalizedButton(
        ui, f.panel, "Replay", Anchors::Centered({620, 130}, {0, -200}), texts.Text("Replay"),
        ui.style().secondary, [popup] { popup->Replay(); }, 56);
    ui.SetIcon(replay, "replay");
    // Enter continues while the continue is offered, and replays after. Without the continue
    // the panel closes up around what is left, so no hole shows where it was.
    auto* panel = f.panel->GetComponent<engine::RectTransform>();
    auto* hintRect = hint->entity()->GetComponent<engine::RectTransform>();
    auto* replayRect = replay->entity()->GetComponent<engine::RectTransform>();
    // Runs at each opening, since the offer can differ from one to the next, and so sets both
    // layouts in full instead of only shrinking the panel.
    popup->onOpen.AddListener([popup, revive, replay, panel, hintRect, replayRect] {
        // The flag must be settled before onOpen is invoked; a later change would leave the wrong
        // default button and panel height.
        const bool offered = revive->entity()->activeSelf();
        popup->defaultButton = offered ? revive : replay;
        // Offsets are counted from the panel's top edge. At 820 the top is 410, giving hint 150,
        // continue -20 and replay -200, the values used while building. At 640 the top is 320,
        // giving hint 60 and replay -110.
        const float height = offered ? 820.0f : 640.0f, top = height / 2;
        panel->sizeDelta = {900, height};
        hintRect->anchoredPosition = {0, top - 260};
        revive->entity()->GetComponent<engine::RectTransform>()->anchoredPosition = {0, top - 430};
        // Without the offer, replay moves up into the slot of the hidden continue button. The two
        // share that position only in this case.
        replayRect->anchoredPosition = {0, offered ? top - 610 : top - 430};
    });
}

void BuildPausePopup(engine::Installation& installation, engine::Entity* popups) {
    auto& screens = installation.Get<Packs::ScreensInstaller>();
    const auto& flow = installation.Get<FlowInstaller>();
    Packs::UiKit& ui = *screens.assets.ui;
    Packs::TextCatalog& texts = Texts(installation);
    Packs::PopupFrame f;
    auto* popup = Packs::MakePopup<PopupPause>(ui, popups, "PopupPause", {860, 1060}, "",
                                               screens.config.popupCloseSeconds, f);
    Packs::Localize(f.title, texts.Text("Paused"));
    popup->levelGeneratorInstance = flow.assets.levelGenerator;
    // Resume and the close button both call Close and leave the level alone; only Replay rebuilds
    // it.
    popup->defaultButton = Packs::LocalizedButton(
        ui, f.panel, "Resume", Anchors::Centered({600, 140}, {0, 190}), texts.Text("Resume"),
        ui.style().confirm, [popup] { popup->Close(); }, 64);
    ui.SetIcon(popup->defaultButton, "play");
    // Of the three popups built here, only this one sets the flag.
    popup->closeOnBack = true;
    ui.SetIcon(Packs::LocalizedButton(
                   ui, f.panel, "Replay", Anchors::Centered({600, 130}, {0, 20}),
                   texts.Text("Replay"), ui.style().secondary, [popup] { popup->Replay(); }, 56),
               "replay");
    Packs::AddCloseButton(ui, f, [popup] { popup->Close(); });
    // The row at kPauseSpareRowY stays free for another subsystem's entry.
    const char* keys[] = {"PauseKeysBack", "PauseKeysPlay", "PauseKeysWindow"};
    // The rows are centred at -330, -392 and -454, each 56 high with 6 between them. The last ends
    // at -482, 48 above the panel's edge, so a fourth would not fit.
    for (int i = 0; i < 3; ++i)
        Packs::LocalizedLabel(ui, f.panel, "Keys" + std::to_string(i),
                              Anchors::Centered({800, 56}, {0, -330 - 62 * static_cast<float>(i)}),
                              texts.Text(keys[i]), 38, ui.style().darkText);
    // The frame f is local to this function, so the panel is stored too; an entry added later
    // needs it as its parent.
    auto& assets = installation.Get<FlowInstaller>().assets;
    assets.pausePopup = popup;
    assets.pausePanel = f.panel;
}

}  // namespace GameComponents
