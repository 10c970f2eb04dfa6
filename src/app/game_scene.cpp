/*
 * Builds the whole game scene in code. An inactive root is created first, the services, HUD,
 * popups and level generator are hung under it, and it is switched on last, so nothing below it is
 * active while its fields are still being filled. The parts seldom know each other directly and
 * meet through the shared assets: HUD buttons find popups through the popup channel, popups hold
 * the level generator's instance slot, and labels follow saved values. The button and event
 * callbacks capture plain pointers by value, so those objects must live as long as the widgets
 * that call them.
 */
#include "app/game_scene.h"

#include <fmt/format.h>

#include "app/anim/popup_animation.h"
#include "app/ui/ui_kit.h"
#include "flow/increase_anim.h"
#include "flow/level_generator.h"
#include "flow/popup_game_over.h"
#include "flow/popup_level_completed.h"
#include "flow/popup_pause.h"
#include "flow/star_view.h"
#include "board/map_user_help_extension.h"
#include "board/map_view.h"
#include "board/ui_viewport_anchor.h"
#include "engine/entity.h"
#include "leaderboard/auto_sync_public_data.h"
#include "leaderboard/avatar_item.h"
#include "leaderboard/avatar_item_template.h"
#include "leaderboard/current_avatar_view.h"
#include "leaderboard/popup_change_avatar.h"
#include "leaderboard/sync_score.h"
#include "saved_data/data_manager.h"
#include "saved_data/saved_int_object_view.h"
#include "saved_data/switch_view.h"
#include "screens/interface_helpers.h"

namespace app {

namespace {

using engine::Color;
using engine::Entity;
using engine::Vec2;
using GameComponents::LevelGenerator;

// A full-screen dialog: a shade that takes every press, and a centred panel.
struct PopupFrame {
    // Carries the popup component and its animation, and fills the whole manager area.
    Entity* root = nullptr;
    // Parent for the popup's own widgets, and the part that the animation is given to move.
    Entity* panel = nullptr;
};

// Builds what the popups have in common and leaves the rest to the caller: the returned component
// still needs its own fields, and `frame` is filled in as a second result so that widgets can be
// added to the panel. The shade is made before the panel, so that it lies beneath it.
template <class P>
P* MakePopup(UiKit& ui, Entity* manager, const std::string& name, Vec2 panelSize,
             const std::string& title, float closeSeconds, PopupFrame& frame) {
    engine::RectTransform* rt = ui.Rect(manager, name, Anchors::Fill());
    frame.root = rt->entity();
    ui.Panel(frame.root, "Shade", Anchors::Fill(), palette::kShade, true);
    engine::Image* panel =
        ui.Panel(frame.root, "Panel", Anchors::Centered(panelSize), palette::kPanel, true);
    frame.panel = panel->entity();
    ui.Label(frame.panel, "Title", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 140}, {0, -20}}, title, 76,
             palette::kDarkText, true);
    auto* popup = frame.root->AddComponent<P>();
    // The popup and its animation get the same closing time. If the two differed, the popup could
    // finish closing before its panel has, or linger after it.
    popup->animCloseTime = closeSeconds;
    auto* anim = frame.root->AddComponent<PopupAnimation>();
    anim->panel = panel->entity()->GetComponent<engine::RectTransform>();
    anim->closeSeconds = closeSeconds;
    popup->onOpen.AddListener([anim] { anim->PlayOpen(); });
    popup->triggerAnimClose.AddListener([anim] { anim->PlayClose(); });
    return popup;
}

// Builds the result popup: three stars, then the avatar beside the bonus and rank, then the
// buttons. The stars and the counting numbers are timed from the same config values, so that they
// play one after the other.
void BuildLevelCompleted(UiKit& ui, Entity* manager, const GameConfig& config, GameAssets& a) {
    PopupFrame f;
    auto* popup = MakePopup<GameComponents::PopupLevelCompleted>(ui, manager, "PopupLevelCompleted",
                                                                 {900, 1060}, "Level Complete!",
                                                                 config.popupCloseSeconds, f);
    popup->levelGeneratorInstance = a.levelGenerator;
    popup->totalScore = a.totalScore;
    popup->topScoreDataObject = a.topScore;
    popup->avatarGetter = a.avatars;

    engine::RectTransform* row = ui.Rect(f.panel, "Stars", Anchors::Centered({600, 180}, {0, 280}));
    auto* stars = row->entity()->AddComponent<GameComponents::StarView>();
    stars->delayTimeStart = config.starDelayStart;
    stars->delayTimeForAnim = config.starDelayEach;
    for (int i = 0; i < 3; ++i) {
        // Places the stars at x -190, 0 and 190, with the middle one raised by 20.
        Vec2 at{(static_cast<float>(i) - 1) * 190, i == 1 ? 20.0f : 0.0f};
        engine::Text* dim = ui.Label(row->entity(), "Star", Anchors::Centered({180, 180}, at),
                                     "\u2605", 170, {0.78f, 0.76f, 0.70f, 1});
        auto* star = dim->entity()->AddComponent<GameComponents::AStarView>();
        // The lit star is a child lying exactly over the dim one, so showing or hiding it alone
        // switches the star while the dim shape stays in place.
        engine::Text* lit =
            ui.Label(dim->entity(), "On", Anchors::Fill(), "\u2605", 170, {1.0f, 0.78f, 0.15f, 1});
        star->onView = lit->entity();
        // The list runs from left to right, in the order the stars are made.
        stars->stars.push_back(star);
    }
    popup->starView = stars;

    engine::Image* avatar = ui.Panel(f.panel, "Avatar", Anchors::Centered({150, 150}, {-260, 60}),
                                     Color::White(), false);
    popup->actionSetAvatar.AddListener([avatar](engine::Sprite* s) { avatar->sprite = s; });

    engine::RectTransform* counts =
        ui.Rect(f.panel, "IncreaseAnim", Anchors::Centered({560, 200}, {90, 60}));
    // Starts inactive, so the placeholder texts "+0" and "#0" do not show at once.
    counts->entity()->SetActive(false);
    auto* increase = counts->entity()->AddComponent<GameComponents::IncreaseAnim>();
    increase->textScore =
        ui.Label(counts->entity(), "Bonus", {{0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "+0",
                 80, {0.25f, 0.62f, 0.30f, 1}, true);
    increase->textRank =
        ui.Label(counts->entity(), "Rank", {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "#0",
                 64, palette::kDarkText, true);
    // Shares the lower half of the area with the rank text, so only one of the two should be
    // visible at a time.
    increase->noInternetIcon =
        ui.Label(counts->entity(), "NoInternet", {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                 "offline", 48, {0.6f, 0.3f, 0.3f, 1})
            ->entity();
    popup->increaseAnim = increase;

    // One tween drives both percentages, so bonus and rank count up together. It sits on the
    // popup's root because the counts' own entity starts inactive.
    auto* count = f.root->AddComponent<FloatTween>();
    count->targets = {&increase->percentBonusScore, &increase->percentRank};
    // Waits until all three stars have had their turn: a start delay of 0.5 and 0.3 for each star
    // would give 1.4 seconds. The 3 must match the number of stars made in the loop above.
    count->delay = config.starDelayStart + 3 * config.starDelayEach;
    count->duration = config.resultCountSeconds;
    // Tied to opening, so the count runs again each time the popup is shown.
    popup->onOpen.AddListener([count] { count->Play(); });

    ui.Button(
        f.panel, "Next", Anchors::Centered({620, 140}, {0, -250}), "Next", palette::kButtonGreen,
        [popup] { popup->Next(); }, 64);
    ui.Button(
        f.panel, "Replay", Anchors::Centered({620, 120}, {0, -410}), "Replay", palette::kButtonBlue,
        [popup] { popup->Replay(); }, 56);
}

// Builds the popup for a lost level. It gets the same help instance that the HUD's Undo and
// Shuffle buttons call, along with the saved `revived` value.
void BuildGameOver(UiKit& ui, Entity* manager, const GameConfig& config, GameAssets& a) {
    PopupFrame f;
    auto* popup = MakePopup<GameComponents::PopupGameOver>(
        ui, manager, "PopupGameOver", {900, 820}, "Tray Full!", config.popupCloseSeconds, f);
    popup->levelGeneratorInstance = a.levelGenerator;
    popup->mapUserHelpExtensionInstance = a.board.helpInstance;
    popup->revived = a.revived;
    ui.Label(f.panel, "Hint", Anchors::Centered({800, 120}, {0, 150}),
             "No three of a kind left to clear.", 48, palette::kDarkText);
    // This button's entity is handed to the popup, unlike Replay's, so the popup can act on the
    // button itself as well as respond to its press.
    popup->buttonRevive =
        ui.Button(
              f.panel, "Continue", Anchors::Centered({620, 140}, {0, -20}), "Continue",
              palette::kButtonGreen, [popup] { popup->Continue(); }, 64)
            ->entity();
    ui.Button(
        f.panel, "Replay", Anchors::Centered({620, 130}, {0, -200}), "Replay", palette::kButtonBlue,
        [popup] { popup->Replay(); }, 56);
}

// Resume only closes the popup, while Replay goes through the popup's own method, which is why the
// level generator's slot is handed over.
void BuildPause(UiKit& ui, Entity* manager, const GameConfig& config, GameAssets& a) {
    PopupFrame f;
    auto* popup = MakePopup<GameComponents::PopupPause>(ui, manager, "PopupPause", {860, 700},
                                                        "Paused", config.popupCloseSeconds, f);
    popup->levelGeneratorInstance = a.levelGenerator;
    ui.Button(
        f.panel, "Resume", Anchors::Centered({600, 140}, {0, 60}), "Resume", palette::kButtonGreen,
        [popup] { popup->Close(); }, 64);
    ui.Button(
        f.panel, "Replay", Anchors::Centered({600, 130}, {0, -120}), "Replay", palette::kButtonBlue,
        [popup] { popup->Replay(); }, 56);
}

// Adds one labelled on/off row, `y` units from the parent's centre. `name` is both the visible
// label and the entity's name, so rewording the label also renames the entity. The label spans
// -370 to 30 and the switch 120 to 340, which fits the settings panel's half width of 430.
void Switch(UiKit& ui, Entity* parent, const std::string& name, float y,
            Packs::SavedDataBoolObject* value) {
    ui.Label(parent, name + "Label", Anchors::Centered({400, 110}, {-170, y}), name, 56,
             palette::kDarkText, true);
    engine::Image* face = ui.Panel(parent, name, Anchors::Centered({220, 100}, {230, y}),
                                   palette::kButtonGreen, true);
    // The switch is put together by hand and not with ui.Button, as it has no callback of its own:
    // the SwitchView below is given the value and both faces.
    face->entity()->AddComponent<engine::Selectable>();
    auto* helper = face->entity()->AddComponent<Packs::ButtonTemplateHelper>();
    // The same zoom and click sound as on the avatar cells, so that a switch feels like a button
    // when pressed.
    helper->elements = {ui.zoom, ui.clickSound};
    // Both faces are made not to take presses, so a press goes to the switch underneath whichever
    // face is showing.
    auto* on = ui.Panel(face->entity(), "On", Anchors::Fill(), palette::kButtonGreen, false);
    ui.Label(on->entity(), "Text", Anchors::Fill(), "ON", 48, palette::kText, true);
    auto* off = ui.Panel(face->entity(), "Off", Anchors::Fill(), {0.6f, 0.6f, 0.62f, 1}, false);
    ui.Label(off->entity(), "Text", Anchors::Fill(), "OFF", 48, palette::kText, true);
    auto* view = face->entity()->AddComponent<Packs::SwitchView>();
    view->boolObject = value;
    view->onView = on->entity();
    view->offView = off->entity();
}

// Builds the avatar chooser around a grid with a single cell, which the popup receives as its
// avatar item. The cell's recipe is wrapped so that each cell built from it also gets the press
// effects.
Packs::PopupChangeAvatar* BuildChangeAvatar(UiKit& ui, Entity* manager, const GameConfig& config,
                                            GameAssets& a) {
    PopupFrame f;
    auto* popup = MakePopup<Packs::PopupChangeAvatar>(ui, manager, "PopupChangeAvatar", {960, 1300},
                                                      "Choose Avatar", config.popupCloseSeconds, f);
    popup->avatarGetter = a.avatars;
    popup->leaderboardManager = a.leaderboard;
    engine::RectTransform* grid =
        ui.Rect(f.panel, "Grid", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {840, 900}, {0, -170}});
    auto* layout = grid->entity()->AddComponent<engine::GridLayoutGroup>();
    layout->cellSize = {150, 150};
    layout->spacing = {22, 22};
    // Five columns need 838 units (5 x 150 + 4 x 22) and fit the panel's 960; a sixth would bring
    // that to 1010.
    layout->columns = 5;
    layout->padding = {8, 0};
    // Every cell presses like the game's other buttons.
    auto base = Packs::AvatarItemRecipe();
    // The two pointers are copied out because `ui` is a local of BuildGameScene. The recipe is
    // shared and may outlive it, so it must not capture `ui` itself.
    Packs::ButtonTemplateElement* zoom = ui.zoom;
    Packs::ButtonTemplateElement* click = ui.clickSound;
    auto recipe = std::make_shared<const engine::Recipe>([base, zoom, click](Entity* parent) {
        // The original recipe runs first and makes the cell; the helper is then added to the
        // entity it returns.
        Entity* e = (*base)(parent);
        e->AddComponent<Packs::ButtonTemplateHelper>()->elements = {zoom, click};
        return e;
    });
    Entity* cell = ui.world().Build(recipe, grid->entity());
    popup->avatarItem = cell->GetComponent<Packs::AvatarItem>();
    ui.Button(
        f.panel, "Save", Anchors::Centered({600, 130}, {0, -560}), "Save", palette::kButtonGreen,
        [popup] { popup->Save(); }, 60);
    return popup;
}

// Builds the settings popup, with each switch bound directly to its saved value, so there is no
// separate step to apply the choices.
void BuildSettings(UiKit& ui, Entity* manager, const GameConfig& config, GameAssets& a) {
    PopupFrame f;
    auto* popup = MakePopup<Packs::PopupSetting>(ui, manager, "PopupSetting", {860, 900},
                                                 "Settings", config.popupCloseSeconds, f);
    // The rows are 130 apart and the labels 110 high, which leaves 20 between them.
    Switch(ui, f.panel, "Sound", 200, a.soundOn);
    Switch(ui, f.panel, "Music", 70, a.musicOn);
    Switch(ui, f.panel, "Vibration", -60, a.vibrationOn);
    // The button captures the channel and not the avatar popup, because that popup is built only
    // after this one.
    Packs::PopupEvent* channel = a.popupEvent;
    ui.Button(
        f.panel, "Avatar", Anchors::Centered({600, 120}, {0, -210}), "Change Avatar",
        palette::kButtonBlue,
        [channel] {
            // Looked up at the moment of the press. Without a registered manager, or without such
            // a popup, the press does nothing.
            if (auto* m = channel->popupManager)
                if (auto* p = m->GetPopup<Packs::PopupChangeAvatar>())
                    p->Open();
        },
        52);
    ui.Button(
        f.panel, "Close", Anchors::Centered({600, 120}, {0, -350}), "Close", palette::kButton,
        [popup] { popup->Close(); }, 56);
}

// Builds the top and bottom bands, whose inner edges come from the board config as fractions of
// the canvas height. With 0.88 for the top edge, for example, the top band covers the upper 12
// percent. The same edges are published to the board's assets through two markers.
void BuildHud(UiKit& ui, Entity* canvas, const GameConfig& config, GameAssets& a) {
    const float topEdge = config.board.topBandBottom, bottomEdge = config.board.bottomBandTop;
    engine::Image* top = ui.Panel(
        canvas, "TopBand", {{0, topEdge}, {1, 1}, {0.5f, 0}, {0, 0}, {0, 0}}, palette::kBand, true);
    // A marker of zero size on the middle of the band's lower edge. Its anchor component is given
    // the board's slot for that edge, so the marker follows the band if the config moves it.
    auto* marker =
        ui.Rect(top->entity(), "BotOfTop", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    marker->entity()->AddComponent<GameComponents::UiViewPortAnchor>()->instanceObject =
        a.board.botOfTop;

    engine::Text* level = ui.Label(top->entity(), "LevelLabel",
                                   {{0.25f, 0.35f}, {0.75f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                                   "Level", 72, palette::kText, true);
    // Text reaches the label in three steps: the saved-value view turns the number into a string,
    // this component puts it into the format, and the listener writes the result to the label.
    auto* format = level->entity()->AddComponent<Packs::TextFormatView>();
    format->format = "Level {0}";
    format->actionSetText.AddListener([level](std::string s) { level->text = s; });
    auto* levelView = level->entity()->AddComponent<Packs::SavedIntObjectView>();
    levelView->targets = {a.levelIndex};
    // The saved index counts from zero while players count from one, so index 0 reads "Level 1".
    levelView->delta = 1;
    levelView->updateFirstStringCallBack.AddListener(
        [format](std::string s) { format->SetAString(s); });

    engine::Text* score = ui.Label(top->entity(), "ScoreLabel",
                                   {{0.25f, 0}, {0.75f, 0.4f}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "",
                                   44, {1, 0.85f, 0.4f, 1}, true);
    auto* scoreFormat = score->entity()->AddComponent<Packs::TextFormatView>();
    scoreFormat->format = "\u2605 {0}";
    scoreFormat->actionSetText.AddListener([score](std::string s) { score->text = s; });
    auto* scoreView = score->entity()->AddComponent<Packs::SavedIntObjectView>();
    // No delta here: the total is shown as it is stored.
    scoreView->targets = {a.totalScore};
    scoreView->updateFirstStringCallBack.AddListener(
        [scoreFormat](std::string s) { scoreFormat->SetAString(s); });

    // The popups do not exist yet when the HUD is built, so its buttons keep the channel and ask
    // for the popup when pressed.
    Packs::PopupEvent* channel = a.popupEvent;
    ui.Button(
        top->entity(), "Pause", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {150, 150}, {30, 0}}, "II",
        palette::kButton,
        [channel] {
            if (auto* m = channel->popupManager)
                if (auto* p = m->GetPopup<GameComponents::PopupPause>())
                    p->Open();
        },
        60);
    // The text is empty because the avatar covers the face. It is stretched but 16 smaller than
    // the button, 134 of 150, which leaves a rim of 8 on each side, and it takes no presses, so
    // they reach the button below.
    engine::Button* settings = ui.Button(top->entity(), "Settings",
                                         {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {150, 150}, {-30, 0}},
                                         "", palette::kButton, [channel] {
                                             if (auto* m = channel->popupManager)
                                                 if (auto* p = m->GetPopup<Packs::PopupSetting>())
                                                     p->Open();
                                         });
    // The player's avatar doubles as the settings button.
    engine::Image* avatar =
        ui.Panel(settings->entity(), "Avatar", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-16, -16}, {0, 0}},
                 Color::White(), false);
    auto* avatarView = avatar->entity()->AddComponent<Packs::CurrentAvatarView>();
    avatarView->leaderboardManager = a.leaderboard;
    avatarView->avatarGetter = a.avatars;
    avatarView->actionSetAvatar.AddListener([avatar](engine::Sprite* s) { avatar->sprite = s; });

    // A bare rectangle and not a panel, so this band has no background of its own and serves only
    // to place the marker and the buttons.
    engine::RectTransform* bottom =
        ui.Rect(canvas, "BottomBand", {{0, 0}, {1, bottomEdge}, {0.5f, 0}, {0, 0}, {0, 0}});
    auto* topOfBot =
        ui.Rect(bottom->entity(), "TopOfBot", {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    topOfBot->entity()->AddComponent<GameComponents::UiViewPortAnchor>()->instanceObject =
        a.board.topOfBot;
    // The buttons hold the shared help slot and not a particular map, so they need no rewiring
    // when a new map is generated.
    GameComponents::MapUserHelpExtensionInstance* help = a.board.helpInstance;
    ui.Button(
        bottom->entity(), "Undo", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {300, 130}, {-180, 40}}, "Undo",
        palette::kButtonBlue, [help] { help->Undo(); }, 56);
    ui.Button(
        bottom->entity(), "Shuffle", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {300, 130}, {180, 40}},
        "Shuffle", palette::kButtonBlue, [help] { help->Shuffle(); }, 56);
}

}  // namespace

// Assembles the scene from assets that must already exist. Only pointers out of `a` are kept by
// the callbacks, so the struct itself need not outlive the call, but the assets it points to must.
void BuildGameScene(engine::World& world, const GameConfig& config, GameAssets& a) {
    UiKit ui(world);
    Entity* root = world.CreateEntity("Game");
    // Switched off before anything is added; the matching call at the end must stay last.
    root->SetActive(false);

    auto* data = world.CreateEntity("DataManager", root)->AddComponent<Packs::DataManager>();
    // Must be set while the root is still inactive, so that the manager finds it when it starts.
    data->loadDataOnCreate = true;
    data->deltaMinutesSaveData = config.autoSaveMinutes;
    // Every saved value made with the assets belongs to one of these two storages; one left out
    // would not be handled by this manager.
    data->dataSources = {Packs::InterfaceObject<Packs::IDataStorage>(a.progress),
                         Packs::InterfaceObject<Packs::IDataStorage>(a.settings)};

    world.CreateEntity("EventSystem", root)->AddComponent<engine::EventSystem>();

    Entity* services = world.CreateEntity("Leaderboard", root);
    auto* sync = services->AddComponent<Packs::SyncScore>();
    sync->leaderboardManager = a.leaderboard;
    sync->topScoreDataObject = a.topScore;
    sync->localScoreObject = a.totalScore;
    auto* publicData = services->AddComponent<Packs::AutoSyncPublicData>();
    publicData->leaderboardManager = a.leaderboard;
    publicData->locationFinder = a.location;
    publicData->avatarGetter = a.avatars;
    auto* start = services->AddComponent<SceneStartActions>();
    Packs::TopScoreDataObject* top = a.topScore;
    // Fetches the top list once at the start, so that there are rows to rank against before the
    // first win.
    start->onStart.AddListener([top] { top->Fetch(); });

    Entity* canvas = ui.Canvas("HudCanvas", 0, root);
    BuildHud(ui, canvas, config, a);

    // Order 10 puts the popups above the HUD at 0, so that an open popup's shade also covers the
    // HUD's buttons.
    Entity* popupCanvas = ui.Canvas("PopupCanvas", 10, root);
    engine::RectTransform* managerRect = ui.Rect(popupCanvas, "Popups", Anchors::Fill());
    BuildLevelCompleted(ui, managerRect->entity(), config, a);
    BuildGameOver(ui, managerRect->entity(), config, a);
    BuildPause(ui, managerRect->entity(), config, a);
    BuildSettings(ui, managerRect->entity(), config, a);
    Packs::PopupChangeAvatar* changeAvatar =
        BuildChangeAvatar(ui, managerRect->entity(), config, a);
    (void)changeAvatar;
    // Sits on the entity that parents all the popups. The channel set next is the one the HUD and
    // settings buttons read their manager from.
    auto* manager = managerRect->entity()->AddComponent<Packs::PopupManager>();
    manager->popupEvent = a.popupEvent;

    Entity* levels = world.CreateEntity("LevelGenerator", root);
    auto* generator = levels->AddComponent<LevelGenerator>();
    // The same slot that the result, game over and pause popups were given, which is how their
    // buttons reach this generator.
    generator->instanceObject = a.levelGenerator;
    generator->popupEvent = a.popupEvent;
    generator->mapStore = a.mapStore;
    generator->levelIndexObject = a.levelIndex;
    generator->currentScore = a.currentScore;
    // Each win refreshes the cached top list, which also posts the new total score, so the
    // next result screen ranks the player against fresh rows.
    Packs::TopScoreDataObject* topList = a.topScore;
    // The number passed with the win is ignored; only the event itself matters here.
    generator->onWin.AddListener([topList](int) { topList->Fetch(); });
    // A level is worth its row's base gold.
    Packs::SavedDataIntObject* current = a.currentScore;
    // Runs for each generated map, so the current score is reset to that level's worth before
    // play. If there is no current map, the earlier value stays.
    generator->onMapGenerated.AddListener([generator, current] {
        if (GameComponents::MapView* map = generator->CurrentMap())
            current->SetValue(map->CurrentLevelConfig().baseGold);
    });

    // By now every field and listener above is in place, so components start with their references
    // set.
    root->SetActive(true);
}

}  // namespace app
