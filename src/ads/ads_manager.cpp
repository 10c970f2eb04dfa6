/*
 * Loads and shows the ad formats while keeping game code away from the SDK's threads. Init obtains
 * the executor and starts the SDK; once that reports back, a first-load task queues one request
 * per enabled format, in turn. SDK events pass through OnMain before they touch the manager's
 * state, so its members need no lock. A successful load resets the format's retry delay; a failed
 * load or show goes to ReloadAdsOnFailed, which waits and then puts the request back in the queue.
 */
#include "ads/ads_manager.h"

#include <algorithm>

#include "core/log.h"
#include "platform/preference_store.h"

namespace Packs {

namespace {

// The height is kept in the preference store under this key, so renaming it loses the saved value
// until a banner is measured again.
constexpr const char* kBannerHeightKey = "SavedGetBannerHeightInPixels";
constexpr float kFirstDelay = 4;
// A delay below this is still doubled, so the longest wait is 32 and not 30: 16 is under the cap
// and becomes 32, which then stays.
constexpr float kDelayCap = 30;
constexpr float kFirstLoadWait = 10;
constexpr double kFirstLoadLook = 0.5;
constexpr float kRewardCloseWait = 0.2f;

}  // namespace

// Without an executor the handler is dropped, so callers must not count on it running before Init.
void AdsManager::OnMain(Action handler) {
    if (AdsMainThreadExecutor* executor = _executor.Get())
        executor->Post(std::move(handler));
}

// Start-up.

void AdsManager::Init() {
    if (!enableAds || !sdk)
        return;
    AdsMainThreadExecutor* executor =
        engine::HiddenTaskHost::Obtain(world(), _executor, "AdsMainThreadExecutor");
    // Set before the SDK starts, so its main-thread work is already being run while it
    // initialises.
    executor->everyFrame = sdkMainThreadWork;
    sdk->SetPauseAppOnFullScreen(true);
    // The callback holds a reference and looks the host up again when the SDK answers: if the host
    // is gone by then, Get gives null and the first load is not started.
    engine::Ref<AdsMainThreadExecutor> host(executor);
    sdk->Initialize([this, host](std::string status) {
        core::Log::Info("Mobile Ads Initialized{0}", status);
        if (AdsMainThreadExecutor* e = host.Get())
            e->Post([this] {
                if (AdsMainThreadExecutor* e2 = _executor.Get())
                    e2->StartTask(IeLoadAdsFirstTime());
            });
    });
}

// Formats are loaded one after another, and each gets at most ten seconds before the next one
// starts. Giving up only ends the wait: the request stays alive, and a late answer is still
// handled by its own callbacks.
engine::Task AdsManager::IeLoadAdsFirstTime() {
    struct Entry {
        bool enabled;
        Action action;
        std::function<bool()> ready;
        const char* name;
    };
    // The table lives in the task's own frame, so its entries survive the waits in the loop below.
    std::vector<Entry> entries = {
        {true, [this] { AddToDelayQueue([this] { RequestReward(); }); },
         [this] { return RewardVideoReady(); }, "Rewarded"},
        {true, [this] { AddToDelayQueue([this] { RequestInterstitial(); }); },
         [this] { return InterstitialReady(); }, "Interstitial"},
        {true, [this] { AddToDelayQueue([this] { RequestBanner(); }); },
         [this] { return _bannerLoaded; }, "Banner"},
        {enableAppOpenAd,
         [this] {
             AddToDelayQueue([this] { LoadAppOpenAd(); });
             // The listener is set only when this entry's turn comes, so a return to the
             // foreground shows no ad before then. It does not wait for the load to succeed.
             sdk->SetAppStateListener(
                 [this](platform::AppState state) { OnAppStateChanged(state); });
         },
         [this] { return AppOpenAdsAvailable(); }, "App Open Ads"},
        {enableRewardInterstitial,
         [this] { AddToDelayQueue([this] { RequestRewardedInterstitial(); }); },
         [this] { return RewardedInterstitialAdReady(); }, "Rewarded Interstitial"},
    };
    for (const Entry& entry : entries) {
        if (!entry.enabled)
            continue;
        const std::string name = entry.name;
        core::Log::Info("Start Load: {0} Ads", name);
        entry.action();
        // Looked at a few times a second, not every frame: an idle window may sleep meanwhile.
        const double giveUpAt = world().time.time + kFirstLoadWait;
        // The ten seconds include the time the request spends in the queue. The last wait is cut
        // to what is left: with 0.2 s to go it waits 0.2 and not 0.5.
        while (!entry.ready()) {
            const double left = giveUpAt - world().time.time;
            if (left <= 0)
                break;
            co_await engine::WaitSeconds{static_cast<float>(std::min(left, kFirstLoadLook))};
        }
        if (entry.ready())
            core::Log::Info("Load Success: {0} Ads", name);
        else
            core::Log::Info("Timeout Load: {0} Ads", name);
    }
    core::Log::Info("AdsManager Load First Time Done!");
}

// The throttling queue and the retry delays.

void AdsManager::AddToDelayQueue(Action action) {
    // The queue is made once and never released, so its existence also marks the loop as started.
    // A second loop would double the rate of requests.
    if (!_queueDelayAction) {
        _queueDelayAction = std::make_unique<std::deque<Action>>();
        if (AdsMainThreadExecutor* executor = _executor.Get())
            executor->StartTask(IeUpdateQueueDelayAction());
    }
    _queueDelayAction->push_back(std::move(action));
}

engine::Task AdsManager::IeUpdateQueueDelayAction() {
    for (;;) {
        if (_queueDelayAction && !_queueDelayAction->empty()) {
            // The action is taken out before it runs, because it may add to this same queue.
            Action action = std::move(_queueDelayAction->front());
            _queueDelayAction->pop_front();
            if (action)
                action();
        }
        // The pause follows an empty look as well, so an action added to an idle queue may wait up
        // to about a second.
        co_await engine::WaitSeconds{1};
    }
}

float AdsManager::GetDelayTime(const std::string& key) {
    if (!_dictionaryDelayTime)
        _dictionaryDelayTime = std::make_unique<std::map<std::string, float>>();
    auto it = _dictionaryDelayTime->find(key);
    // A format's first use enters it at 4 seconds, so callers need no separate set-up for a key.
    if (it == _dictionaryDelayTime->end())
        it = _dictionaryDelayTime->emplace(key, kFirstDelay).first;
    return it->second;
}

void AdsManager::IncreaseDelayTime(const std::string& key) {
    const float current = GetDelayTime(key);
    // The map can be dereferenced here because GetDelayTime has just created it.
    if (current < kDelayCap)
        (*_dictionaryDelayTime)[key] = current * 2;
}

void AdsManager::ResetDelayTime(const std::string& key) {
    // Called for its side effect: it creates the map when there is none yet. A first load that
    // succeeds gets here before any failure has made one.
    GetDelayTime(key);
    (*_dictionaryDelayTime)[key] = kFirstDelay;
}

// The delay is read before it is increased, so a failure waits the current value and the next one
// waits longer: the first waits 4 and stores 8, the second waits 8 and stores 16. When the wait
// ends the request joins the queue behind the others and does not run directly.
void AdsManager::ReloadAdsOnFailed(const std::string& key, Action method) {
    const float delay = GetDelayTime(key);
    InvokeDelay(delay, [this, method] { AddToDelayQueue(method); });
    IncreaseDelayTime(key);
}

void AdsManager::InvokeDelay(float time, Action callBack) {
    if (AdsMainThreadExecutor* executor = _executor.Get())
        executor->StartTask(IeInvokeDelay(time, std::move(callBack)));
}

engine::Task AdsManager::IeInvokeDelay(float time, Action callBack) {
    co_await engine::WaitSeconds{time};
    if (callBack)
        callBack();
}

// Banner.

void AdsManager::RequestBanner() {
    // The old view is destroyed before its replacement is made, so two banners never share the
    // position.
    if (_bannerView)
        _bannerView->Destroy();
    _bannerView = sdk->CreateBanner(androidBannerId,
                                    sdk->AdaptiveBannerSize(platform::ScreenOrientation::Portrait),
                                    bannerPosition);
    platform::BannerEvents events;
    events.loaded = [this] {
        OnMain([this] {
            core::Log::Info("Banner Ads Loaded!");
            ResetDelayTimeBanner();
            _bannerLoaded = true;
            // Raises the wanted flag because the loaded flag has just become true; ShowBanner does
            // the reverse. Either way listeners get the same value BannerShowing returns.
            _onBannerShowingChanged.Raise(_bannerNeedShowing);
        });
    };
    events.loadFailed = [this](platform::AdError) {
        OnMain([this] { ReloadBannerAdsOnFailed(); });
    };
    events.opened = [this] { OnMain([this] { _onAdsClicked.Raise(); }); };
    events.closed = [this] {
        OnMain([this] {
            _bannerLoaded = false;
            _onBannerShowingChanged.Raise(false);
        });
    };
    // The events are set before the load starts, so an early answer is not missed.
    _bannerView->SetEvents(std::move(events));
    _bannerView->Load(CreateRequest());
    // A view made while no banner is wanted is hidden at once; ShowBanner reveals it later without
    // another load.
    if (!_bannerNeedShowing)
        _bannerView->Hide();
}

void AdsManager::ShowBanner() {
    if (_bannerNeedShowing)
        return;
    if (_bannerView)
        _bannerView->Show();
    // Recorded even when there is no view yet, so that RequestBanner leaves the view it creates
    // visible.
    _bannerNeedShowing = true;
    _onBannerShowingChanged.Raise(_bannerLoaded);
}

void AdsManager::HideBanner() {
    if (!_bannerNeedShowing)
        return;
    if (_bannerView)
        _bannerView->Hide();
    _bannerNeedShowing = false;
    _onBannerShowingChanged.Raise(false);
}

// A height of 1 pixel or less counts as not measured yet, and the saved one stands in for it: with
// 150 saved and 0 reported, the result is 150. With nothing saved it is 0. The store is written
// only when the height differs, so frequent callers cause no needless writes.
float AdsManager::GetBannerHeightInPixels() {
    platform::PreferenceStore& store = platform::PreferenceStore::Shared();
    if (!_bannerView)
        return store.GetFloat(kBannerHeightKey, 0);
    const float h = _bannerView->GetHeightInPixels();
    if (h <= 1)
        return store.GetFloat(kBannerHeightKey, 0);
    if (store.GetFloat(kBannerHeightKey, 0) != h)
        store.SetFloat(kBannerHeightKey, h);
    return h;
}

// Interstitial.

bool AdsManager::InterstitialReady() const {
    return enableAds && _interstitialAd && _interstitialAd->CanShowAd();
}

void AdsManager::RequestInterstitial() {
    if (_interstitialAd) {
        _interstitialAd->Destroy();
        // A destroyed handle is never asked again whether it can show.
        _interstitialAd.reset();
    }
    sdk->LoadInterstitial(
        androidInterstitialId, CreateRequest(),
        [this](std::shared_ptr<platform::FullScreenAd> ad, std::optional<platform::AdError> error) {
            OnMain([this, ad, error] {
                if (!ad || error) {
                    ReloadInterstitialAdsOnFailed();
                    return;
                }
                // The handle is stored only on success, and on the main thread, where
                // InterstitialReady reads it.
                _interstitialAd = ad;
                ResetDelayTimeInterstitial();
                platform::FullScreenEvents events;
                events.clicked = [this] { OnMain([this] { _onAdsClicked.Raise(); }); };
                events.closed = [this] {
                    OnMain([this] {
                        // A normal close goes straight to the queue without the retry delay,
                        // unlike a failed show.
                        AddToDelayQueue([this] { RequestInterstitial(); });
                        if (_callBackCloseInterstitial)
                            _callBackCloseInterstitial();
                    });
                };
                events.opened = [this] {
                    OnMain([this] {
                        if (_callBackOpenInterstitial)
                            _callBackOpenInterstitial();
                    });
                };
                events.failedToShow = [this](platform::AdError) {
                    OnMain([this] { ReloadInterstitialAdsOnFailed(); });
                };
                ad->SetEvents(std::move(events));
                core::Log::Info("Interstitial Ads Loaded!");
            });
        });
}

// The failed-to-open callback is never run: an interstitial that is not ready is skipped.
void AdsManager::ShowInterstitial(Action callBackOpen, Action, Action callBackClose) {
    if (!InterstitialReady())
        return;
    // Both callbacks are stored before Show, since the open and close events read these members.
    // Each show replaces the pair of the one before.
    _callBackOpenInterstitial = std::move(callBackOpen);
    _callBackCloseInterstitial = std::move(callBackClose);
    _interstitialAd->Show();
}

// Rewarded.

bool AdsManager::RewardVideoReady() const {
    return enableAds && _rewardedAd && _rewardedAd->CanShowAd();
}

void AdsManager::RequestReward() {
    sdk->LoadRewarded(
        androidRewardId, CreateRequest(),
        [this](std::shared_ptr<platform::FullScreenAd> ad, std::optional<platform::AdError> error) {
            OnMain([this, ad, error] {
                if (!ad || error) {
                    ReloadRewardAdsOnFailed();
                    return;
                }
                // The previous ad is kept until its replacement has arrived, so a failed load does
                // not take it away.
                if (_rewardedAd)
                    _rewardedAd->Destroy();
                _rewardedAd = ad;
                _onRewardLoaded.Raise();
                ResetDelayTimeReward();
                core::Log::Info("Rewarded Ads Loaded!");
            });
        });
}

void AdsManager::ShowReward(Action callBackRewardOpen, Action callBackRewardFailedToOpen,
                            Action callBackRewardClose, Action callBackRewardCancel,
                            Action callBackRewardSuccess) {
    if (!RewardVideoReady()) {
        if (callBackRewardFailedToOpen)
            callBackRewardFailedToOpen();
        return;
    }
    // One record per show. Setting the ad's events replaces those of an earlier show, so a
    // second show of the same ad never runs the first show's callbacks again.
    struct Show {
        Action open, failedToOpen, close, cancel, success;
        bool gotReward = false;
    };
    // The events and the reward callback share this record, which keeps it alive until the last of
    // them is released, well after ShowReward has returned.
    auto show = std::make_shared<Show>(
        Show{std::move(callBackRewardOpen), std::move(callBackRewardFailedToOpen),
             std::move(callBackRewardClose), std::move(callBackRewardCancel),
             std::move(callBackRewardSuccess)});
    platform::FullScreenEvents events;
    events.opened = [this, show] {
        OnMain([this, show] {
            _onRewardOpen.Raise();
            show->gotReward = false;
            if (show->open)
                show->open();
        });
    };
    events.closed = [this, show] {
        OnMain([this, show] {
            // The outcome is read 0.2 s after the close, so a reward reported just after it still
            // counts. Success or cancel runs first, then close in both cases, and only then is the
            // next ad queued.
            InvokeDelay(kRewardCloseWait, [this, show] {
                if (show->gotReward) {
                    core::Log::Info("Closed Reward And Got Reward!");
                    if (show->success)
                        show->success();
                } else {
                    core::Log::Info("Closed Reward And Cancel Reward!");
                    if (show->cancel)
                        show->cancel();
                }
                core::Log::Info("Closed And GotReward:{0}", show->gotReward);
                if (show->close)
                    show->close();
                AddToDelayQueue([this] { RequestReward(); });
            });
        });
    };
    events.clicked = [this] { OnMain([this] { _onAdsClicked.Raise(); }); };
    events.failedToShow = [this, show](platform::AdError) {
        OnMain([this, show] {
            ReloadRewardAdsOnFailed();
            if (show->failedToOpen)
                show->failedToOpen();
        });
    };
    _rewardedAd->SetEvents(std::move(events));
    _rewardedAd->Show([this, show](platform::AdReward) {
        OnMain([show] {
            show->gotReward = true;
            core::Log::Info("Reward Earned! GotReward:{0}", show->gotReward);
        });
    });
}

// Rewarded interstitial.

void AdsManager::RequestRewardedInterstitial() {
    sdk->LoadRewardedInterstitial(
        androidRewardInterstitialId, CreateRequest(),
        [this](std::shared_ptr<platform::FullScreenAd> ad, std::optional<platform::AdError> error) {
            OnMain([this, ad, error] { OnLoadedRewardedInterstitial(ad, error); });
        });
}

void AdsManager::OnLoadedRewardedInterstitial(std::shared_ptr<platform::FullScreenAd> ad,
                                              std::optional<platform::AdError> error) {
    if (!ad || error) {
        ReloadRewardedInterstitialAdsOnFailed();
        return;
    }
    if (_rewardedInterstitialAd)
        _rewardedInterstitialAd->Destroy();
    _rewardedInterstitialAd = ad;
    platform::FullScreenEvents events;
    // A close takes the same path as a failure, so the next request waits the retry delay: 4
    // seconds, since the successful load has reset it.
    events.closed = [this] { OnMain([this] { ReloadRewardedInterstitialAdsOnFailed(); }); };
    events.failedToShow = [this](platform::AdError) {
        OnMain([this] { ReloadRewardedInterstitialAdsOnFailed(); });
    };
    ad->SetEvents(std::move(events));
    ResetDelayTimeRewardedInterstitial();
}

void AdsManager::ShowRewardedInterstitialAd(
    std::function<void(platform::AdReward)> rewardCallBack) {
    if (!_rewardedInterstitialAd)
        return;
    _rewardedInterstitialAd->Show([this, rewardCallBack](platform::AdReward reward) {
        // The reward is copied into the posted handler, which runs after this callback has
        // returned.
        OnMain([rewardCallBack, reward] {
            if (rewardCallBack)
                rewardCallBack(reward);
        });
    });
}

// App-open.

bool AdsManager::AppOpenAdsAvailable() const {
    if (!enableAds || !_appOpenAd)
        return false;
    // Age in hours as a fraction: 2 h 54 min is 2.9 and still usable, while exactly 3 h is not.
    // The load time is set together with the ad, so the check above keeps its initial minimum
    // value out of this subtraction.
    const std::chrono::duration<double, std::ratio<3600>> age = utcNow() - _appOpenAdsLoadTime;
    return age.count() < 3.0;
}

void AdsManager::LoadAppOpenAd() {
    if (_appOpenAd) {
        _appOpenAd->Destroy();
        _appOpenAd.reset();
    }
    sdk->LoadAppOpen(
        androidAppOpenAdId, platform::ScreenOrientation::Portrait, CreateRequest(),
        [this](std::shared_ptr<platform::FullScreenAd> ad, std::optional<platform::AdError> error) {
            OnMain([this, ad, error] {
                if (!ad || error) {
                    ReloadAppOpenAdsOnFailed();
                    return;
                }
                _appOpenAdsLoadTime = utcNow();
                _appOpenAd = ad;
                ResetDelayTimeAppOpenAds();
                core::Log::Info("App Open Ads Loaded!");
            });
        });
}

// The dismiss callback runs whether the ad is closed, fails to show or is not available, so a
// caller can continue its flow from it. The last case calls it directly, before this method
// returns.
void AdsManager::ShowAppOpenAds(Action callBackDismiss) {
    core::Log::Info("Trigger Show App Open Ads");
    if (AppOpenAdsAvailable() && !_appOpenAdsShowing) {
        platform::FullScreenEvents events;
        events.clicked = [this] { OnMain([this] { _onAdsClicked.Raise(); }); };
        events.closed = [this, callBackDismiss] {
            OnMain([this, callBackDismiss] {
                _appOpenAdsShowing = false;
                ReloadAppOpenAdsOnFailed();
                if (callBackDismiss)
                    callBackDismiss();
            });
        };
        events.failedToShow = [this, callBackDismiss](platform::AdError) {
            OnMain([this, callBackDismiss] {
                ReloadAppOpenAdsOnFailed();
                if (callBackDismiss)
                    callBackDismiss();
            });
        };
        events.opened = [this] { OnMain([this] { _appOpenAdsShowing = true; }); };
        _appOpenAd->SetEvents(std::move(events));
        core::Log::Info("Call Show AppOpenAds!");
        _appOpenAd->Show();
        return;
    }
    core::Log::Info("AppOpenAdsAvailable:{0}; AppOpenAdsShowing:{1}", AppOpenAdsAvailable(),
                    _appOpenAdsShowing);
    if (callBackDismiss)
        callBackDismiss();
}

void AdsManager::OnAppStateChanged(platform::AppState state) {
    core::Log::Info("App State Changed: {0}", platform::EnumName(state));
    // The auto-show flag is read when the posted handler runs, so a change made on the main thread
    // before then still takes effect.
    OnMain([this, state] {
        core::Log::Info("Should Show App Open Ads:{0}", _shouldAutoShowAppOpenAd);
        if (state == platform::AppState::Foreground && _shouldAutoShowAppOpenAd)
            ShowAppOpenAds([] {});
    });
}

}  // namespace Packs
