#pragma once
// Starts the ads manager, forwards banner requests, and paces interstitials: one is shown
// only when it is ready, enough real time has passed since the last one (and since the
// start), and the player has reached a minimum level.
#include <cstdint>

#include "ads/ads_manager.h"
#include "saved_data/saved_data_object.h"

namespace Packs {

class AdsController : public engine::Asset {
  public:
    AdsManager* adsManager = nullptr;
    SavedDataIntObject* levelIndex = nullptr;
    std::int32_t minLevelIndexToShowAds = 0;
    float deltaTimeShowInterstitial = 60;

    void Init();
    void ShowInterstitial();
    void ShowBanner();
    void HideBanner();
    // Whole seconds, the way remote configuration delivers numbers. A negative gap means none.
    void SetDeltaTimeShowInterstitial(long long deltaTime);

  private:
    float GetTime() const;

    float _lastTimeShowInterstitial = 0;
};

}  // namespace Packs
