#pragma once
// The ads SDK of the desktop game: ads come over HTTP from an ad network (the reference
// server's test network in development), and every result and ad event is delivered on the
// SDK's own worker thread, as a phone SDK delivers them. Ads are drawn by the game's
// `AdPresenter`; the SDK's own view updates (putting a freshly loaded banner on screen) wait
// for `RunMainThreadWork`, which the game calls once a frame on its main thread.
//
// Wire format, under `baseUrl`:
//   GET  /v1/fill?format=banner&unit=ID&device=D   200 with an ad, 204 no fill, else an error
//   POST /v1/events  {"ad":..,"unit":..,"device":..,"event":"impression|click|dismiss|reward"}
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/ads_sdk.h"

namespace platform {

class HttpAdsSdk : public IAdsSdk {
  public:
    struct Options {
        std::string baseUrl;  // "http://127.0.0.1:8787/ads"
        std::string deviceId;
        std::chrono::milliseconds timeout{8000};
    };

    // False where the SDK cannot run: its worker thread waits on HTTP, which a browser page
    // has neither threads nor blocking requests for.
    static bool Supported();

    explicit HttpAdsSdk(Options options);
    ~HttpAdsSdk() override;
    HttpAdsSdk(const HttpAdsSdk&) = delete;
    HttpAdsSdk& operator=(const HttpAdsSdk&) = delete;

    // The game's drawing of ads; must outlive every shown ad. Main thread.
    void SetPresenter(AdPresenter* presenter) { presenter_ = presenter; }
    AdPresenter* presenter() const { return presenter_; }
    // Runs the SDK's view updates that must happen on the main thread.
    void RunMainThreadWork();
    // Called from the worker thread whenever main-thread work arrives, so a main loop that
    // sleeps while idle wakes for it. Set before the first request.
    std::function<void()> onMainThreadWork;
    // The game tells the SDK when the application leaves or returns to the foreground.
    void NotifyAppState(AppState state);
    // Waits until no request or callback is pending on the worker thread (tests step a
    // virtual clock only once the SDK has nothing left to say). True when idle in time.
    bool WaitIdle(std::chrono::milliseconds limit);
    std::thread::id WorkerThreadId() const { return worker_.get_id(); }

    void SetPauseAppOnFullScreen(bool pause) override { pauseOnFullScreen_ = pause; }
    void Initialize(std::function<void(std::string status)> done) override;
    AdSize AdaptiveBannerSize(ScreenOrientation orientation) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size,
                                             BannerPosition position) override;
    void LoadInterstitial(const std::string& unitId, const AdRequest& request,
                          LoadCallback done) override;
    void LoadRewarded(const std::string& unitId, const AdRequest& request,
                      LoadCallback done) override;
    void LoadRewardedInterstitial(const std::string& unitId, const AdRequest& request,
                                  LoadCallback done) override;
    void LoadAppOpen(const std::string& unitId, ScreenOrientation orientation,
                     const AdRequest& request, LoadCallback done) override;
    void SetAppStateListener(std::function<void(AppState)> listener) override;

    // Worker-thread services for the SDK's ad objects.
    void PostToWorker(std::function<void()> job);
    void PostToMain(std::function<void()> job);
    // One fill request, on the worker thread: the ad, or the error that stands for it.
    bool Fill(AdFormat format, const std::string& unit, AdContent& ad, AdError& error);
    // Records what happened to an ad with the network, on the worker thread.
    void Record(const AdContent& ad, const char* event);

  private:
    void Load(AdFormat format, const std::string& unitId, LoadCallback done);
    void Run();

    Options options_;
    AdPresenter* presenter_ = nullptr;
    bool pauseOnFullScreen_ = false;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::function<void(AppState)> appStateListener_;  // guarded by mutex_
    std::deque<std::function<void()>> mainJobs_;      // guarded by mutex_
    std::thread worker_;
};

}  // namespace platform
