/*
 * Decides when the game may show an interstitial and passes the other ad requests on to the ads
 * manager.
 */
#include "ads/ads_controller.h"

#include <algorithm>

#include "core/log.h"
#include "engine/world.h"

namespace Packs {

void AdsController::Init() {
    // Set before the manager's `Init`, so the choice is already in place when that runs.
    adsManager->SetShouldAutoShowAppOpenAd(true);
    adsManager->Init();
}

float AdsController::GetTime() const {
    return static_cast<float>(world().time.realtimeSinceStartup);
}

void AdsController::ShowInterstitial() {
    const float now = GetTime();
    const bool ready = adsManager->InterstitialReady();
    // All three must hold: an ad is ready, strictly more than the minimum gap has passed since the
    // last one, and the level index has reached the minimum. With a gap of 30, exactly 30 seconds
    // is still too early.
    if (ready && now - _lastTimeShowInterstitial > deltaTimeShowInterstitial &&
        levelIndex->Value() >= minLevelIndexToShowAds) {
        adsManager->ShowInterstitial([] {}, [] {}, [] {});
        _lastTimeShowInterstitial = GetTime();
        return;
    }
    core::Log::Info(
        "Cannot Show Interstitial Because: adsManager.InterstitialReady() && GetTime() - "
        "_lastTimeShowInterstitial > deltaTimeShowInterstitial => {0} && {1} - {2} > {3}",
        ready, now, _lastTimeShowInterstitial, deltaTimeShowInterstitial);
}

void AdsController::ShowBanner() {
    adsManager->ShowBanner();
}

void AdsController::HideBanner() {
    adsManager->HideBanner();
}

void AdsController::SetDeltaTimeShowInterstitial(long long deltaTime) {
    // A negative gap counts as 0.
    deltaTimeShowInterstitial = static_cast<float>(std::max(0LL, deltaTime));
}

}  // namespace Packs
