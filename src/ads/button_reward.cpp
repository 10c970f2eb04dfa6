/*
 * Turns the manager's rewarded-ad readiness into one of two bound events while enabled, and
 * forwards the outcomes of a shown ad to their own events.
 */
#include "ads/button_reward.h"

namespace Packs {

void ButtonReward::OnEnable() {
    // An ad may have loaded while this was disabled and not listening, so the state is read once
    // now.
    CheckAndProcessRewardLoaded();
    adsManager->OnRewardLoaded().Subscribe(this, &ButtonReward::CheckAndProcessRewardLoaded);
}

void ButtonReward::OnDisable() {
    adsManager->OnRewardLoaded().Unsubscribe(this, &ButtonReward::CheckAndProcessRewardLoaded);
}

void ButtonReward::CheckAndProcessRewardLoaded() {
    if (adsManager->RewardVideoReady())
        onRewardReady.Invoke();
    else
        onRewardNotReady.Invoke();
}

void ButtonReward::ShowReward() {
    // The ad's callbacks may come after this button is gone; each looks it up again and does
    // nothing when it gets null.
    engine::Ref<ButtonReward> self(this);
    auto raise = [self](engine::BoundEvent<> ButtonReward::*event) {
        return [self, event] {
            if (ButtonReward* button = self.Get())
                (button->*event).Invoke();
        };
    };
    adsManager->ShowReward(
        raise(&ButtonReward::onRewardOpen), raise(&ButtonReward::onRewardFailedOpen),
        raise(&ButtonReward::onRewardClosed), raise(&ButtonReward::onRewardCancel),
        raise(&ButtonReward::onRewardSuccess));
}

}  // namespace Packs
