/*
 * Spends the saved free uses first and turns to a rewarded ad when a count is at zero. Each help
 * lowers its count, raises OnChanged and OnHelpGiven, then acts; the paid path hands the same
 * action to PayWithAd, which runs it from the ad's success callback. The counts are saved values,
 * while _boardsThisRun lives in memory and lets OnBoardStarted tell a resumed attempt from a new
 * one.
 */
#include "ads/help_allowance.h"

#include "board/bottom_tray_view.h"
#include "board/map_view.h"
#include "core/log.h"
#include "flow/level_generator.h"

namespace Packs {

void HelpAllowance::OnBoardStarted() {
    const int level = levelIndex->Value();
    // With helpsLevel at 4, a first board on level 4 keeps its counts, while a second board on
    // level 4 refills them. The counter stands on the left of the || so that it goes up on every
    // call.
    if (_boardsThisRun++ > 0 || helpsLevel->Value() != level)
        Refill(level);
    OnChanged.Raise();
}

void HelpAllowance::Refill(int level) {
    helpsLevel->SetValue(level);
    undoLeft->SetValue(config.freeUndos);
    shuffleLeft->SetValue(config.freeShuffles);
    if (hintLeft)
        hintLeft->SetValue(config.freeHints);
    freeContinueLeft->SetValue(config.freeContinue ? 1 : 0);
}

bool HelpAllowance::CanPayWithAd() const {
    return adsManager && adsManager->RewardVideoReady();
}

void HelpAllowance::PayWithAd(std::function<void()> action) {
    if (!CanPayWithAd()) {
        const std::string why = adsManager ? kAdNotReady : kNoHelpsLeft;
        core::Log::Info("Help Not Given: {0}", why);
        onAdNotReady.Invoke(why);
        return;
    }
    // The action runs on success alone, so an ad that is opened but not completed gives no help.
    adsManager->ShowReward(
        {}, [this] { onAdNotReady.Invoke(kAdNotShown); }, {}, {},
        [this, action = std::move(action)] {
            OnHelpGiven.Raise();
            action();
        });
}

void HelpAllowance::Undo() {
    GameComponents::MapView* map = levelGenerator && levelGenerator->Instance()
                                       ? levelGenerator->Instance()->CurrentMap()
                                       : nullptr;
    // Nothing to take back: no use is spent on it.
    if (!map || !map->GetBottomTrayView() || map->GetBottomTrayView()->IsEmpty())
        return;
    if (undoLeft->Value() > 0) {
        undoLeft->SetValue(undoLeft->Value() - 1);
        OnChanged.Raise();
        OnHelpGiven.Raise();
        help->Undo();
        return;
    }
    auto* slot = help;
    PayWithAd([slot] { slot->Undo(); });
}

void HelpAllowance::Shuffle() {
    if (shuffleLeft->Value() > 0) {
        shuffleLeft->SetValue(shuffleLeft->Value() - 1);
        OnChanged.Raise();
        OnHelpGiven.Raise();
        help->Shuffle();
        return;
    }
    auto* slot = help;
    PayWithAd([slot] { slot->Shuffle(); });
}

void HelpAllowance::Hint() {
    // Checked before both ways of paying, so neither a free use nor an ad is spent when there is
    // nothing to show.
    if (!canHint || !showHint || !canHint())
        return;
    if (hintLeft && hintLeft->Value() > 0) {
        hintLeft->SetValue(hintLeft->Value() - 1);
        OnChanged.Raise();
        OnHelpGiven.Raise();
        showHint();
        return;
    }
    PayWithAd(showHint);
}

void HelpAllowance::Continue(std::function<void()> doContinue) {
    if (freeContinueLeft->Value() > 0) {
        freeContinueLeft->SetValue(0);
        OnChanged.Raise();
        OnHelpGiven.Raise();
        doContinue();
        return;
    }
    PayWithAd(std::move(doContinue));
}

std::string HelpAllowance::UndoBadge() const {
    // A count of 2 reads "2" and zero reads kAdBadge, the text HelpBadges compares with to
    // recognise a paid use.
    return undoLeft->Value() > 0 ? std::to_string(undoLeft->Value()) : kAdBadge;
}

std::string HelpAllowance::ShuffleBadge() const {
    return shuffleLeft->Value() > 0 ? std::to_string(shuffleLeft->Value()) : kAdBadge;
}

std::string HelpAllowance::HintBadge() const {
    return hintLeft && hintLeft->Value() > 0 ? std::to_string(hintLeft->Value()) : kAdBadge;
}

}  // namespace Packs
