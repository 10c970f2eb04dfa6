/*
 * Builds the interface seen during play under one canvas: the top band with level, score, pause
 * and settings, the rank strip below it, the bottom band with the three helps, and the banner that
 * names the level. BuildHud takes shared assets from the installers, so these must be filled
 * before it runs. Views are joined to labels by listeners: a view sends out a string or a picture
 * and the listener puts it on screen. Two zero-sized markers on the edges facing the board are
 * tied to the board's slots. The finished rectangles go last to the layout view, which needs all
 * of them.
 */
#include "app/scenes/hud.h"

#include "ads/help_badges.h"
#include "ads/install.h"
#include "app/scenes/play_layout.h"
#include "board/board_look.h"
#include "board/install.h"
#include "board/map_camera_view.h"
#include "board/map_user_help_extension.h"
#include "board/map_view.h"
#include "board/ui_viewport_anchor.h"
#include "daily/install.h"
#include "flow/install.h"
#include "flow/level_banner.h"
#include "flow/level_generator.h"
#include "flow/popup_pause.h"
#include "flow/rank_area_view.h"
#include "leaderboard/current_avatar_view.h"
#include "leaderboard/install.h"
#include "leaderboard/popup_leaderboard.h"
#include "leaderboard/user_element_view.h"
#include "localisation/install.h"
#include "localisation/localized_ui.h"
#include "platform/locale_data.h"
#include "saved_data/saved_int_object_view.h"
#include "screens/install.h"
#include "screens/popup_setting.h"
#include "screens/text_format_view.h"

namespace app {

namespace {

using engine::Color;
using Packs::Anchors;

// Opens the popup of type P, when the manager and the popup exist.
template <class P>
void OpenPopup(Packs::PopupEvent* channel) {
    // The manager is looked up at the press, not when the button is built, so the popups may come
    // into being later. If either is missing the press does nothing.
    if (auto* m = channel->popupManager())
        if (auto* p = m->GetPopup<P>())
            p->Open();
}

// Follows the shared height, so the strip cannot drift from other code that uses kRankHeight.
constexpr float kRankAreaHeight = kRankHeight;

// One row of the rank area: avatar, then "#rank name" over "score country".
Packs::UserElementView* BuildUserElement(Packs::UiKit& ui, engine::Entity* parent,
                                         const std::string& name, float x,
                                         Packs::AvatarGetter* avatars) {
    // A row is 470 wide about its centre. At x = -280 it spans -515 to -45 and at 280 it spans 45
    // to 515, which leaves exactly the 90 units of the "VS" label between the two.
    engine::RectTransform* rt =
        ui.Rect(parent, name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {470, 130}, {x, 0}});
    engine::Entity* e = rt->entity();
    auto* view = e->AddComponent<Packs::UserElementView>();
    view->avatarGetter = avatars;
    view->maxNameCharacterCount = 12;
    // Centred at 55 and 100 wide, the picture spans 5 to 105, so the texts that start at 115 keep
    // a gap of 10.
    engine::Image* avatar =
        ui.Panel(e, "Avatar", {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {100, 100}, {55, 0}},
                 Color::White(), false);
    // Makes one text of the row, empty at first and kept to a single line, since a wrapped name
    // would run into the line below.
    auto label = [&](const char* n, Packs::Anchors a, int size, engine::Color c, bool bold,
                     engine::TextAnchor align) {
        engine::Text* t = ui.Label(e, n, a, "", size, c, bold);
        t->SetAlignment(align);
        t->SetWrap(false);
        return t;
    };
    const engine::Color dim{0.80f, 0.88f, 0.90f, 1};
    engine::Text* rank = label("Rank", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {110, 56}, {115, 28}}, 36,
                               ui.style().accent, true, engine::TextAnchor::MiddleLeft);
    engine::Text* who = label("Name", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {250, 56}, {220, 28}}, 36,
                              ui.style().text, true, engine::TextAnchor::MiddleLeft);
    // The lower line is filled edge to edge: the score takes 115 to 255 and the country 255 to
    // 470, the right end of the row. Widening one means narrowing the other.
    engine::Text* score = label("Score", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {140, 50}, {115, -30}},
                                30, ui.style().text, false, engine::TextAnchor::MiddleLeft);
    engine::Text* country =
        label("Country", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {215, 50}, {255, -30}}, 26, dim, false,
              engine::TextAnchor::MiddleLeft);
    // The listeners run long after this function has returned, so they hold the pointers by value;
    // capturing the locals by reference would leave them dangling.
    view->actionSetAvatar.AddListener([avatar](engine::Sprite* s) { avatar->SetSprite(s); });
    view->actionSetRankString.AddListener([rank](std::string s) { rank->SetText(s); });
    view->actionSetNameString.AddListener([who](std::string s) { who->SetText(s); });
    view->actionSetScoreString.AddListener([score](std::string s) { score->SetText(s); });
    view->actionSetLocationString.AddListener([country](std::string s) { country->SetText(s); });
    // The row starts hidden, as its texts are still empty.
    e->SetActive(false);
    return view;
}

// Builds the strip as one wide button with both rows and the "VS" inside it, and returns its
// entity so that the caller can hang the board's marker on it. Its pivot is at the top, so it
// grows down from `topEdge` by its height, and its anchors stretch it over the canvas's full
// width.
engine::Entity* BuildRankArea(engine::Installation& installation, engine::Entity* canvas,
                              float topEdge, Packs::PopupEvent* channel) {
    auto& screens = installation.Get<Packs::ScreensInstaller>();
    const auto& flow = installation.Get<GameComponents::FlowInstaller>().assets;
    const auto& leaderboard = installation.Get<Packs::LeaderboardInstaller>().assets;
    Packs::UiKit& ui = *screens.assets.ui;
    // The whole area opens the leaderboard.
    engine::Button* area = ui.Button(
        canvas, "RankArea", {{0, topEdge}, {1, topEdge}, {0.5f, 1}, {0, kRankAreaHeight}, {0, 0}},
        "", ui.style().rankArea, [channel] { OpenPopup<Packs::PopupLeaderboard>(channel); });
    // `flow` is a read-only reference to these same assets, so the button is stored through the
    // installer instead.
    installation.Get<GameComponents::FlowInstaller>().assets.rankAreaButton = area;
    engine::Entity* e = area->entity();
    // A strip across the window, not a key: flat, shaded a little towards the board.
    auto* face = e->GetComponent<engine::Image>();
    // Drops the shape that the button came with, so that the shade set next is the one departure
    // from a default shape.
    face->SetShape({});
    engine::Shape faceShape = face->shape();
    faceShape.shade = 0.25f;
    face->SetShape(faceShape);
    // The view gets its data sources, its ready-made texts and then the two rows, which are built
    // here but belong to the strip's entity.
    auto* view = e->AddComponent<Packs::RankAreaView>();
    view->levelGeneratorInstance = flow.levelGenerator;
    view->topScoreDataObject = leaderboard.topScore;
    view->leaderboardManager = leaderboard.leaderboard;
    view->score = leaderboard.totalScore;
    Packs::TextCatalog& texts = *installation.Get<Packs::LocalisationInstaller>().assets.texts;
    view->youText = texts.Text("LeaderboardYou");
    view->loadingText = texts.Text("RankAreaLoading");
    view->noNameText = texts.Text("LeaderboardNoName");
    view->higherView = BuildUserElement(ui, e, "Higher", -280, leaderboard.avatars);
    view->lowerView = BuildUserElement(ui, e, "Lower", 280, leaderboard.avatars);
    view->vsText =
        ui.Label(e, "VS", Packs::Anchors::Centered({90, 80}), "VS", 40, ui.style().accent, true)
            ->entity();
    // Hidden like the two rows, so that no "VS" stands alone between empty places.
    view->vsText->SetActive(false);
    return e;
}

}  // namespace

// Returns the bottom band's entity and the undo button, in that order, for the caller to wire
// further.
HudParts BuildHud(engine::Installation& installation, engine::Entity* canvas) {
    auto& screens = installation.Get<Packs::ScreensInstaller>();
    const auto& board = installation.Get<GameComponents::BoardInstaller>();
    const auto& flow = installation.Get<GameComponents::FlowInstaller>().assets;
    const auto& leaderboard = installation.Get<Packs::LeaderboardInstaller>().assets;
    Packs::UiKit& ui = *screens.assets.ui;
    Packs::TextCatalog& texts = *installation.Get<Packs::LocalisationInstaller>().assets.texts;
    // Both edges are fractions of the canvas's height and serve as anchors. With a `topEdge` of
    // 0.9, say, the top band would take the upper tenth.
    const float topEdge = board.config.topBandBottom, bottomEdge = board.config.bottomBandTop;

    engine::Image* top =
        ui.Panel(canvas, "TopBand", {{0, topEdge}, {1, 1}, {0.5f, 0}, {0, 0}, {0, 0}},
                 ui.style().band, true);
    // A shape is changed by copying it, editing the copy and setting it back, which keeps the
    // fields not named here.
    engine::Shape topShape = top->shape();
    topShape.shade = -0.35f;  // lit from below, where it meets the board
    topShape.shadowBlur = 28;
    topShape.shadowOffset = {0, -8};
    topShape.shadowAlpha = 0.35f;
    top->SetShape(topShape);
    // The rank area hangs under the band; the board fits below both.
    Packs::PopupEvent* popupChannel = screens.assets.popupEvent;
    engine::Entity* rankArea = BuildRankArea(installation, canvas, topEdge, popupChannel);
    // The marker has no size and sits at the middle of the strip's lower edge. As a child of the
    // strip it moves along when the layout moves the strip, so the board's upper limit needs no
    // separate update.
    auto* marker =
        ui.Rect(rankArea, "BotOfTop", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    marker->entity()->AddComponent<GameComponents::UiViewPortAnchor>()->instanceObject =
        board.assets.board.botOfTop;

    engine::Text* level = ui.Label(top->entity(), "LevelLabel",
                                   {{0.25f, 0.35f}, {0.75f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "",
                                   72, ui.style().text, true);
    // The board of the day is named as such, not by the level it was drawn from.
    const auto* daily = installation.Find<daily::DailyInstaller>();
    // The daily installer is optional, hence Find and the null checks. The answer is taken once,
    // while building, and settles both the label and the banner's text size.
    const bool dailyRun = daily && daily->assets.entry && daily->assets.entry->active;
    if (dailyRun) {
        Packs::Localize(level, texts.Text("DailyChallenge"));
        // A name where a short "Level 12" stands: smaller, and on two lines where the bar
        // gives it a row's narrow place.
        level->SetFontSize(42);
    } else {
        // The number passes through two views: the saved value's view sends a string, the format
        // view sets it into the translated pattern, and the result lands in the label. The label's
        // listener is added first, so it is in place before a pattern arrives.
        auto* format = level->entity()->AddComponent<Packs::TextFormatView>();
        format->actionSetText.AddListener([level](std::string s) { level->SetText(s); });
        Packs::LocalizeFormat(format, texts.Text("HudLevel"));
        auto* levelView = level->entity()->AddComponent<Packs::SavedIntObjectView>();
        levelView->targets = {flow.levelIndex};
        // The saved index is shown one higher, so an index of 11 reads as level 12.
        levelView->delta = 1;
        levelView->updateFirstStringCallBack.AddListener(
            [format](std::string s) { format->SetAString(s); });
    }

    engine::Text* score = ui.Label(top->entity(), "ScoreLabel",
                                   {{0.25f, 0}, {0.75f, 0.4f}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "",
                                   44, ui.style().accent, true);
    auto* scoreFormat = score->entity()->AddComponent<Packs::TextFormatView>();
    // A star and the number need no translation, so this pattern is fixed, unlike the level's.
    scoreFormat->format = "\u2605 {0}";
    scoreFormat->actionSetText.AddListener([score](std::string s) { score->SetText(s); });
    auto* scoreView = score->entity()->AddComponent<Packs::SavedIntObjectView>();
    scoreView->targets = {leaderboard.totalScore};
    // Thousands grouped the way the device writes numbers.
    scoreView->updateFirstIntCallBack.AddListener(
        [scoreFormat](int v) { scoreFormat->SetAString(platform::FormatNumberN0(v)); });

    Packs::PopupEvent* channel = screens.assets.popupEvent;
    // Pause hangs on the band's left end and settings mirrors it on the right, each kGap from the
    // edge; the pivots lie on the same sides, so the buttons stay inside the band.
    engine::Button* pause = ui.Button(
        top->entity(), "Pause",
        {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {kTopButton, kTopButton}, {kGap, 0}}, "",
        ui.style().primary, [channel] { OpenPopup<GameComponents::PopupPause>(channel); });
    ui.SetIcon(pause, "pause");
    engine::Button* settings =
        ui.Button(top->entity(), "Settings",
                  {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {kTopButton, kTopButton}, {-kGap, 0}}, "",
                  ui.style().primary, [channel] { OpenPopup<Packs::PopupSetting>(channel); });
    // The player's avatar doubles as the settings button.
    engine::Image* avatar =
        ui.Panel(settings->entity(), "Avatar", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-16, -16}, {0, 0}},
                 Color::White(), false);
    // The picture is 16 smaller than the button both ways, so 8 units of the button's colour frame
    // it. It is a child of the button, and the view fills it with the player's own avatar.
    auto* avatarView = avatar->entity()->AddComponent<Packs::CurrentAvatarView>();
    avatarView->leaderboardManager = leaderboard.leaderboard;
    avatarView->avatarGetter = leaderboard.avatars;
    avatarView->actionSetAvatar.AddListener([avatar](engine::Sprite* s) { avatar->SetSprite(s); });
    // A gear on the avatar's corner says what the button opens; it is drawn after the
    // picture, on a disc of the button's own colour so that it reads on any avatar.
    if (engine::Sprite* gear = ui.Icon("gear")) {
        // The disc's centre lies 10 in and 10 up from the button's lower right corner. With a
        // radius of 29 it reaches 19 beyond the button on both sides. Without a gear icon the disc
        // is left out too.
        const float side = 58;
        engine::Image* disc = ui.Panel(settings->entity(), "Gear",
                                       {{1, 0}, {1, 0}, {0.5f, 0.5f}, {side, side}, {-10, 10}},
                                       ui.style().primary, false);
        // A corner radius of half the side makes the square a circle.
        engine::Shape discShape = ui.style().Rounded(side / 2);
        discShape.shadowBlur = 8;
        discShape.shadowOffset = {0, -3};
        discShape.shadowAlpha = 0.35f;
        disc->SetShape(discShape);
        // The glyph is 14 smaller than the disc, 44 by 44, and keeps its proportions inside that
        // square.
        engine::Image* glyph =
            ui.Panel(disc->entity(), "Glyph", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-14, -14}, {0, 0}},
                     ui.style().text, false);
        glyph->SetSprite(gear);
        glyph->SetPreserveAspect(true);
    }

    // The bottom band is a bare rectangle with no panel of its own; it gives the helps and the
    // marker a common parent to move with.
    engine::RectTransform* bottom =
        ui.Rect(canvas, "BottomBand", {{0, 0}, {1, bottomEdge}, {0.5f, 0}, {0, 0}, {0, 0}});
    // The counterpart of BotOfTop: the middle of the band's upper edge gives the board its lower
    // limit.
    auto* topOfBot =
        ui.Rect(bottom->entity(), "TopOfBot", {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    topOfBot->entity()->AddComponent<GameComponents::UiViewPortAnchor>()->instanceObject =
        board.assets.board.topOfBot;
    // Helps go through the allowance, which pays for them with rewarded ads once the free
    // uses are spent; each button shows what is left.
    Packs::HelpAllowance* allowance = installation.Get<Packs::AdsInstaller>().assets.allowance;
    // Built at the size the layout gives them, so the text check measures them as shown.
    const engine::Vec2 help{kHelpWidth, kHelpHeight};
    // The three helps share a size and sit 320 apart about the band's middle, 40 above its lower
    // edge. Their presses go to the allowance and not straight to the board, or a help would be
    // given without being counted. The pointer is kept in the handlers, so the allowance must
    // outlive the buttons.
    engine::Button* undo = Packs::LocalizedButton(
        ui, bottom->entity(), "Undo", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, help, {-320, 40}},
        texts.Text("Undo"), ui.style().secondary, [allowance] { allowance->Undo(); }, 44);
    engine::Button* hint = Packs::LocalizedButton(
        ui, bottom->entity(), "Hint", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, help, {0, 40}},
        texts.Text("Hint"), ui.style().secondary, [allowance] { allowance->Hint(); }, 44);
    engine::Button* shuffle = Packs::LocalizedButton(
        ui, bottom->entity(), "Shuffle", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, help, {320, 40}},
        texts.Text("Shuffle"), ui.style().secondary, [allowance] { allowance->Shuffle(); }, 44);
    // The first pair spells out its type and the other two take it from there, so it must stay
    // explicit.
    for (auto [button, icon] : {std::pair{undo, "undo"}, {hint, "hint"}, {shuffle, "shuffle"}})
        ui.SetIcon(button, icon, Packs::UiKit::IconPlace::Above);
    // A pill ringed in white on the button's corner: the count left, or the ad mark.
    auto badge = [&ui](engine::Button* button) {
        // The offsets take off half of the 92 by 72 pill, so its right edge ends kBadgeBeside past
        // the button's right edge and its top kBadgeAbove over the button's top. Change the size
        // and the 46 and 36 must follow.
        const Packs::Style& style = ui.style();
        engine::Image* ring = ui.Panel(
            button->entity(), "Badge",
            {{1, 1}, {1, 1}, {0.5f, 0.5f}, {92, 72}, {kBadgeBeside - 46, kBadgeAbove - 36}},
            style.text, false);
        ring->SetShape(style.BadgeShape());
        engine::Shape ringShape = ring->shape();
        // Half the height of 72, which rounds the ends fully.
        ringShape.cornerRadius = 36;
        ring->SetShape(ringShape);
        // The fill is 10 smaller both ways, 82 by 62, so the ring shows 5 units wide all round.
        // Its radius of 31 is again half its height, which keeps the ring even around the ends.
        engine::Image* back =
            ui.Panel(ring->entity(), "Fill", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {0, 0}},
                     style.danger, false);
        engine::Shape backShape = style.Rounded(31);
        backShape.shade = 0.2f;
        back->SetShape(backShape);
        // Returns the empty label inside the pill, which HelpBadges is given below.
        return ui.Label(back->entity(), "Count", Anchors::Fill(), "", style.badgeSize, style.text,
                        true);
    };
    engine::Text* undoCount = badge(undo);
    engine::Text* shuffleCount = badge(shuffle);
    engine::Text* hintCount = badge(hint);
    // One component serves all three badges. It sits on the band and takes the labels by name, so
    // the order in which the badges were made does not matter.
    auto* counts = bottom->entity()->AddComponent<Packs::HelpBadges>();
    counts->allowance = allowance;
    counts->undoCount = undoCount;
    counts->shuffleCount = shuffleCount;
    counts->hintCount = hintCount;
    counts->adBadge = texts.Text("AdBadge");

    // The level's number across the board as it begins.
    {
        const Packs::Style& style = ui.style();
        // The plate is 200 high, so the corner radius of 100 set below gives it round ends. It
        // stands 80 above the canvas's middle.
        engine::Image* plate = ui.Panel(canvas, "LevelBanner",
                                        Anchors::Centered({720, 200}, {0, 80}), style.band, false);
        plate->SetShape(style.PanelShape());
        engine::Shape plateShape = plate->shape();
        plateShape.cornerRadius = 100;
        plate->SetShape(plateShape);
        engine::Text* words =
            ui.Label(plate->entity(), "Label", Anchors::Fill(), "", 96, style.accent, true);
        // The plate has room for one line at this size, so the words must not wrap.
        words->SetWrap(false);
        if (dailyRun)
            words->SetFontSize(60);  // the daily challenge's name is longer than "Level 12"
        // The component sits on the canvas and not on the plate, because the plate is switched off
        // below and would take its own driver with it. Its source is the level label, so the daily
        // name and the numbered level are both worded in one place.
        auto* banner = canvas->AddComponent<GameComponents::LevelBanner>();
        banner->levelGenerator = flow.levelGenerator;
        banner->source = level;
        banner->label = words;
        banner->banner = plate->entity();
        plate->entity()->SetActive(false);
    }

    // The bands and buttons above are placed for the window's shape, every time it changes.
    auto* layout = canvas->AddComponent<PlayLayoutView>();
    // These pointers come from the pieces built above, so a new band or label that should follow
    // the window must be made before this point and handed over here.
    layout->canvas = canvas->GetComponent<engine::Canvas>();
    layout->topBand = top->entity()->GetComponent<engine::RectTransform>();
    layout->rankArea = rankArea->GetComponent<engine::RectTransform>();
    layout->levelLabel = level->entity()->GetComponent<engine::RectTransform>();
    layout->scoreLabel = score->entity()->GetComponent<engine::RectTransform>();
    layout->bottomBand = bottom;
    // Listed from left to right as they were built, undo, hint, shuffle; the layout knows them by
    // position in the list and not by name.
    for (engine::Button* b : {undo, hint, shuffle})
        layout->helps.push_back(b->entity()->GetComponent<engine::RectTransform>());
    // The signs are turned so that the tray's distance counts as positive. With a traySpace of -2
    // and a shelf 1.5 high, the centre is 2 and the depth, which reaches to the shelf's far edge,
    // is 2.75.
    const engine::Vec2 shelf = GameComponents::TrayShelfSize(board.config);
    layout->trayWidth = shelf.x;
    layout->trayCentre = -board.config.traySpace;
    layout->trayDepth = -board.config.traySpace + shelf.y / 2;
    GameComponents::LevelGeneratorInstance* generator = flow.levelGenerator;
    // Asks for the generator's instance and its map afresh on each call, as a level may not be
    // there yet or may have been replaced. On false `framed` is left untouched, so the caller must
    // not use it.
    layout->framedBoard = [generator](engine::Vec2& framed) {
        GameComponents::LevelGenerator* g = generator->Instance();
        GameComponents::MapView* map = g ? g->CurrentMap() : nullptr;
        if (!map || !map->mapCameraView)
            return false;
        framed = map->mapCameraView->FramedBoardSize();
        return true;
    };
    return {bottom->entity(), undo};
}

}  // namespace app
