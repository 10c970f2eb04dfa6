#pragma once
// Connects one rewarded-ad button to the ads manager: tells whether an ad is ready, shows it,
// and reports what happened through bound events, to which the scene binds what the reward
// pays for.
#include "ads/ads_manager.h"
#include "engine/component.h"
#include "engine/event.h"

namespace Packs {

class ButtonReward : public engine::Component {
  public:
    AdsManager* adsManager = nullptr;
    engine::BoundEvent<> onRewardNotReady;
    engine::BoundEvent<> onRewardReady;
    engine::BoundEvent<> onRewardOpen;
    engine::BoundEvent<> onRewardFailedOpen;
    engine::BoundEvent<> onRewardClosed;
    engine::BoundEvent<> onRewardSuccess;
    engine::BoundEvent<> onRewardCancel;

    void ShowReward();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void CheckAndProcessRewardLoaded();
};

}  // namespace Packs
