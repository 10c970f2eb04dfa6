#pragma once
// The one service through which the game loads and shows advertisements, for five formats:
// banner, interstitial, rewarded, rewarded interstitial and app-open. Every load passes
// through a throttling queue (one start a second); every failed load or show is retried
// after a per-format delay that doubles on each consecutive failure (4, 8, 16, 32, 32 s).
// SDK callbacks may arrive on any thread; every handler runs on the main thread, posted to
// the executor.
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ads/ads_main_thread_executor.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/task.h"
#include "engine/world.h"
#include "platform/ads_sdk.h"

namespace Packs {

class IAdsManager {
  public:
    virtual ~IAdsManager() = default;
    virtual bool BannerShowing() const = 0;
    virtual float GetBannerHeightInPixels() = 0;
    virtual engine::Event<bool>& OnBannerShowingChanged() = 0;
};

class AdsManager : public engine::Asset, public IAdsManager {
  public:
    using Action = std::function<void()>;
    using UtcClock = std::function<std::chrono::system_clock::time_point()>;

    // Configuration.
    bool enableAds = true;
    platform::BannerPosition bannerPosition = platform::BannerPosition::Top;
    bool enableRewardInterstitial = true;
    bool enableAppOpenAd = true;
    std::string androidBannerId;
    std::string androidInterstitialId;
    std::string androidRewardId;
    std::string androidRewardInterstitialId;
    std::string androidAppOpenAdId;
    std::string iosBannerId, iosInterstitialId, iosRewardId, iosRewardInterstitialId,
        iosAppOpenAdId;
    // The SDK it drives, and the clock of the app-open ad's age (tests set one).
    platform::IAdsSdk* sdk = nullptr;
    UtcClock utcNow = [] { return std::chrono::system_clock::now(); };
    // Run once a frame on the main thread: the SDK's own main-thread work.
    Action sdkMainThreadWork;

    bool BannerShowing() const override { return _bannerLoaded && _bannerNeedShowing; }
    float GetBannerHeightInPixels() override;
    engine::Event<bool>& OnBannerShowingChanged() override { return _onBannerShowingChanged; }
    engine::Event<>& OnRewardLoaded() { return _onRewardLoaded; }
    engine::Event<>& OnRewardOpen() { return _onRewardOpen; }
    engine::Event<>& OnAdsClicked() { return _onAdsClicked; }

    virtual void Init();
    virtual bool InterstitialReady() const;
    virtual void ShowBanner();
    virtual void HideBanner();
    virtual bool RewardVideoReady() const;
    virtual void ShowReward(Action callBackRewardOpen, Action callBackRewardFailedToOpen,
                            Action callBackRewardClose, Action callBackRewardCancel,
                            Action callBackRewardSuccess);
    virtual void ShowInterstitial(Action callBackOpen, Action callBackFailedToOpen,
                                  Action callBackClose);
    virtual bool AppOpenAdsShowing() const { return _appOpenAdsShowing; }
    virtual bool ShouldAutoShowAppOpenAd() const { return _shouldAutoShowAppOpenAd; }
    virtual void SetShouldAutoShowAppOpenAd(bool value) { _shouldAutoShowAppOpenAd = value; }
    virtual void ShowAppOpenAds(Action callBackDismiss);
    virtual void ShowRewardedInterstitialAd(std::function<void(platform::AdReward)> rewardCallBack);

    bool AppOpenAdsAvailable() const;
    bool RewardedInterstitialAdReady() const { return _rewardedInterstitialAd != nullptr; }
    // The executor, once Init made it.
    AdsMainThreadExecutor* Executor() const { return _executor.Get(); }
    // The current retry delay of a format key (4 when it has none yet), for tests and logs.
    float DelayOf(const std::string& key) { return GetDelayTime(key); }

  private:
    platform::AdRequest CreateRequest() const { return {}; }
    void AddToDelayQueue(Action action);
    engine::Task IeUpdateQueueDelayAction();
    engine::Task IeLoadAdsFirstTime();
    float GetDelayTime(const std::string& key);
    void IncreaseDelayTime(const std::string& key);
    void ResetDelayTime(const std::string& key);
    void ReloadAdsOnFailed(const std::string& key, Action method);
    void InvokeDelay(float time, Action callBack);
    engine::Task IeInvokeDelay(float time, Action callBack);
    // Runs `handler` on the main thread: at once when posted from it, else next frame.
    void OnMain(Action handler);

    void RequestBanner();
    void RequestInterstitial();
    void RequestReward();
    void RequestRewardedInterstitial();
    void LoadAppOpenAd();
    void OnLoadedRewardedInterstitial(std::shared_ptr<platform::FullScreenAd> ad,
                                      std::optional<platform::AdError> error);
    void OnAppStateChanged(platform::AppState state);

    void ReloadBannerAdsOnFailed() {
        ReloadAdsOnFailed("Banner", [this] { RequestBanner(); });
    }
    void ReloadInterstitialAdsOnFailed() {
        ReloadAdsOnFailed("Interstitial", [this] { RequestInterstitial(); });
    }
    void ReloadRewardAdsOnFailed() {
        ReloadAdsOnFailed("Reward", [this] { RequestReward(); });
    }
    void ReloadRewardedInterstitialAdsOnFailed() {
        ReloadAdsOnFailed("RewardedInterstitial", [this] { RequestRewardedInterstitial(); });
    }
    void ReloadAppOpenAdsOnFailed() {
        ReloadAdsOnFailed("AppOpenAds", [this] { LoadAppOpenAd(); });
    }
    void ResetDelayTimeBanner() { ResetDelayTime("Banner"); }
    void ResetDelayTimeInterstitial() { ResetDelayTime("Interstitial"); }
    void ResetDelayTimeReward() { ResetDelayTime("Reward"); }
    void ResetDelayTimeRewardedInterstitial() { ResetDelayTime("RewardedInterstitial"); }
    void ResetDelayTimeAppOpenAds() { ResetDelayTime("AppOpenAds"); }

    engine::Event<> _onRewardLoaded;
    engine::Event<> _onRewardOpen;
    engine::Event<> _onAdsClicked;
    std::unique_ptr<std::deque<Action>> _queueDelayAction;
    std::unique_ptr<std::map<std::string, float>> _dictionaryDelayTime;
    std::shared_ptr<platform::BannerView> _bannerView;
    bool _bannerNeedShowing = false;
    bool _bannerLoaded = false;
    std::shared_ptr<platform::FullScreenAd> _interstitialAd;
    Action _callBackOpenInterstitial;
    Action _callBackCloseInterstitial;
    std::shared_ptr<platform::FullScreenAd> _rewardedAd;
    std::shared_ptr<platform::FullScreenAd> _appOpenAd;
    std::chrono::system_clock::time_point _appOpenAdsLoadTime =
        std::chrono::system_clock::time_point::min();
    bool _appOpenAdsShowing = false;
    bool _shouldAutoShowAppOpenAd = true;
    std::shared_ptr<platform::FullScreenAd> _rewardedInterstitialAd;
    engine::Event<bool> _onBannerShowingChanged;

    engine::Ref<AdsMainThreadExecutor> _executor;
};

}  // namespace Packs
