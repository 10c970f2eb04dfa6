#include "app/scenes/hud.h"

#include "ads/help_badges.h"
#include "ads/install.h"
#include "board/install.h"
#include "board/map_user_help_extension.h"
#include "board/ui_viewport_anchor.h"
#include "flow/install.h"
#include "flow/popup_pause.h"
#include "leaderboard/current_avatar_view.h"
#include "leaderboard/install.h"
#include "saved_data/saved_int_object_view.h"
#include "screens/install.h"
#include "screens/popup_setting.h"
#include "screens/text_format_view.h"

namespace app {

namespace {

using engine::Color;
using Packs::Anchors;
namespace palette = Packs::palette;

// Opens the popup of type P, when the manager and the popup exist.
template <class P>
void OpenPopup(Packs::PopupEvent* channel) {
    if (auto* m = channel->popupManager())
        if (auto* p = m->GetPopup<P>())
            p->Open();
}

}  // namespace

engine::Entity* BuildHud(engine::Installation& installation, engine::Entity* canvas) {
    auto& screens = installation.Get<Packs::ScreensInstaller>();
    const auto& board = installation.Get<GameComponents::BoardInstaller>();
    const auto& flow = installation.Get<GameComponents::FlowInstaller>().assets;
    const auto& leaderboard = installation.Get<Packs::LeaderboardInstaller>().assets;
    Packs::UiKit& ui = *screens.assets.ui;
    const float topEdge = board.config.topBandBottom, bottomEdge = board.config.bottomBandTop;

    engine::Image* top = ui.Panel(
        canvas, "TopBand", {{0, topEdge}, {1, 1}, {0.5f, 0}, {0, 0}, {0, 0}}, palette::kBand, true);
    auto* marker =
        ui.Rect(top->entity(), "BotOfTop", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    marker->entity()->AddComponent<GameComponents::UiViewPortAnchor>()->instanceObject =
        board.assets.board.botOfTop;

    engine::Text* level = ui.Label(top->entity(), "LevelLabel",
                                   {{0.25f, 0.35f}, {0.75f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                                   "Level", 72, palette::kText, true);
    auto* format = level->entity()->AddComponent<Packs::TextFormatView>();
    format->format = "Level {0}";
    format->actionSetText.AddListener([level](std::string s) { level->text = s; });
    auto* levelView = level->entity()->AddComponent<Packs::SavedIntObjectView>();
    levelView->targets = {flow.levelIndex};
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
    scoreView->targets = {leaderboard.totalScore};
    scoreView->updateFirstStringCallBack.AddListener(
        [scoreFormat](std::string s) { scoreFormat->SetAString(s); });

    Packs::PopupEvent* channel = screens.assets.popupEvent;
    ui.Button(
        top->entity(), "Pause", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {150, 150}, {30, 0}}, "II",
        palette::kButton, [channel] { OpenPopup<GameComponents::PopupPause>(channel); }, 60);
    engine::Button* settings = ui.Button(
        top->entity(), "Settings", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {150, 150}, {-30, 0}}, "",
        palette::kButton, [channel] { OpenPopup<Packs::PopupSetting>(channel); });
    // The player's avatar doubles as the settings button.
    engine::Image* avatar =
        ui.Panel(settings->entity(), "Avatar", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-16, -16}, {0, 0}},
                 Color::White(), false);
    auto* avatarView = avatar->entity()->AddComponent<Packs::CurrentAvatarView>();
    avatarView->leaderboardManager = leaderboard.leaderboard;
    avatarView->avatarGetter = leaderboard.avatars;
    avatarView->actionSetAvatar.AddListener([avatar](engine::Sprite* s) { avatar->sprite = s; });

    engine::RectTransform* bottom =
        ui.Rect(canvas, "BottomBand", {{0, 0}, {1, bottomEdge}, {0.5f, 0}, {0, 0}, {0, 0}});
    auto* topOfBot =
        ui.Rect(bottom->entity(), "TopOfBot", {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    topOfBot->entity()->AddComponent<GameComponents::UiViewPortAnchor>()->instanceObject =
        board.assets.board.topOfBot;
    // Helps go through the allowance, which pays for them with rewarded ads once the free
    // uses are spent; each button shows what is left.
    Packs::HelpAllowance* allowance = installation.Get<Packs::AdsInstaller>().assets.allowance;
    engine::Button* undo = ui.Button(
        bottom->entity(), "Undo", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {300, 130}, {-180, 40}}, "Undo",
        palette::kButtonBlue, [allowance] { allowance->Undo(); }, 56);
    engine::Button* shuffle = ui.Button(
        bottom->entity(), "Shuffle", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {300, 130}, {180, 40}},
        "Shuffle", palette::kButtonBlue, [allowance] { allowance->Shuffle(); }, 56);
    auto badge = [&ui](engine::Button* button) {
        engine::Image* back = ui.Panel(button->entity(), "Badge",
                                       {{1, 1}, {1, 1}, {0.5f, 0.5f}, {84, 64}, {-14, -10}},
                                       palette::kButtonRed, false);
        return ui.Label(back->entity(), "Count", Anchors::Fill(), "", 40, palette::kText, true);
    };
    engine::Text* undoCount = badge(undo);
    engine::Text* shuffleCount = badge(shuffle);
    auto* counts = bottom->entity()->AddComponent<Packs::HelpBadges>();
    counts->allowance = allowance;
    counts->undoCount = undoCount;
    counts->shuffleCount = shuffleCount;
    return bottom->entity();
}

}  // namespace app
