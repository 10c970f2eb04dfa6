#pragma once
// Advertising: the ads SDK on the test ad network, the ads manager and controller, the
// window's drawing of ads, and the help allowances that rewarded ads pay for.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "ads/ad_presenter_view.h"
#include "ads/ads_controller.h"
#include "ads/ads_manager.h"
#include "ads/help_allowance.h"
#include "engine/installer.h"
#include "platform/http_ads_sdk.h"

namespace Packs {

struct AdsConfig {
    bool enableAds = true;
    std::string networkUrl;  // empty: the score server's own test network, at /ads
    platform::BannerPosition bannerPosition = platform::BannerPosition::Bottom;
    bool enableRewardInterstitial = true;
    bool enableAppOpenAd = true;
    bool triggerOnFirstOpen = false;
    std::string bannerId = "test-banner";
    std::string interstitialId = "test-interstitial";
    std::string rewardId = "test-rewarded";
    std::string rewardInterstitialId = "test-rewarded-interstitial";
    std::string appOpenAdId = "test-app-open";
    int minLevelIndexToShowAds = 2;
    float deltaTimeShowInterstitial = 60;
    float requestTimeoutSeconds = 8;
    HelpAllowanceConfig helps;

    // `ads` and `helps` sections; `serverUrl` is the score server the test network lives on.
    void Read(const nlohmann::json& ads, const nlohmann::json& helps);
};

struct AdsAssets {
    std::unique_ptr<platform::HttpAdsSdk> sdk;  // null when ads are off
    AdsManager* manager = nullptr;
    AdsController* controller = nullptr;
    HelpAllowance* allowance = nullptr;
    AdPresenterView* presenter = nullptr;  // made by Wire
};

class AdsInstaller : public engine::Installer {
  public:
    AdsConfig config;
    AdsAssets assets;

    void Create(engine::Installation& installation) override;
    void Wire(engine::Installation& installation, const engine::SceneSlots& slots) override;
};

}  // namespace Packs
