#pragma once
// The ads manager against the real test ad network on loopback, on the headless backend's
// fixed 1/60 s clock. Every frame first waits until the SDK has nothing left to deliver, so
// what arrives in which frame never depends on the machine's speed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ads/ads_manager.h"
#include "platform/data_folder.h"
#include "platform/http_ads_sdk.h"
#include "platform/preference_store.h"
#include "server/ads/ad_network_module.h"
#include "server/core/server.h"
#include "support/engine_fixture.h"

namespace ads_test {

// Notes when each load starts (in game seconds) and on which thread every callback runs.
class RecordingSdk : public platform::IAdsSdk {
  public:
    RecordingSdk(platform::HttpAdsSdk& inner, engine::World& world)
        : inner_(inner), world_(world) {}

    struct Load {
        std::string format;
        double at;
    };
    std::vector<Load> loads;
    std::atomic<int> callbacksOffMain{0};
    std::atomic<int> callbacksOnMain{0};
    std::thread::id mainThread = std::this_thread::get_id();

    std::vector<double> TimesOf(const std::string& format) const {
        std::vector<double> out;
        for (const Load& l : loads)
            if (l.format == format)
                out.push_back(l.at);
        return out;
    }

    void SetPauseAppOnFullScreen(bool pause) override { inner_.SetPauseAppOnFullScreen(pause); }
    void Initialize(std::function<void(std::string)> done) override {
        inner_.Initialize([this, done](std::string s) {
            Note();
            done(s);
        });
    }
    platform::AdSize AdaptiveBannerSize(platform::ScreenOrientation o) override {
        return inner_.AdaptiveBannerSize(o);
    }
    std::shared_ptr<platform::BannerView> CreateBanner(const std::string& unit,
                                                       platform::AdSize size,
                                                       platform::BannerPosition position) override {
        loads.push_back({"banner", world_.time.time});
        return inner_.CreateBanner(unit, size, position);
    }
    void LoadInterstitial(const std::string& u, const platform::AdRequest& r,
                          platform::LoadCallback done) override {
        loads.push_back({"interstitial", world_.time.time});
        inner_.LoadInterstitial(u, r, Wrap(done));
    }
    void LoadRewarded(const std::string& u, const platform::AdRequest& r,
                      platform::LoadCallback done) override {
        loads.push_back({"rewarded", world_.time.time});
        inner_.LoadRewarded(u, r, Wrap(done));
    }
    void LoadRewardedInterstitial(const std::string& u, const platform::AdRequest& r,
                                  platform::LoadCallback done) override {
        loads.push_back({"rewarded_interstitial", world_.time.time});
        inner_.LoadRewardedInterstitial(u, r, Wrap(done));
    }
    void LoadAppOpen(const std::string& u, platform::ScreenOrientation o,
                     const platform::AdRequest& r, platform::LoadCallback done) override {
        loads.push_back({"app_open", world_.time.time});
        inner_.LoadAppOpen(u, o, r, Wrap(done));
    }
    void SetAppStateListener(std::function<void(platform::AppState)> listener) override {
        inner_.SetAppStateListener(std::move(listener));
    }

  private:
    void Note() {
        if (std::this_thread::get_id() == mainThread)
            ++callbacksOnMain;
        else
            ++callbacksOffMain;
    }
    platform::LoadCallback Wrap(platform::LoadCallback done) {
        return [this, done](std::shared_ptr<platform::FullScreenAd> ad,
                            std::optional<platform::AdError> error) {
            Note();
            done(std::move(ad), std::move(error));
        };
    }

    platform::HttpAdsSdk& inner_;
    engine::World& world_;
};

// Draws nothing; reports a banner 50 units high as 150 pixels, and lets a test act as the
// player on a shown full-screen ad.
class TestPresenter : public platform::AdPresenter {
  public:
    void ShowBanner(const platform::AdContent& ad, platform::BannerPosition,
                    platform::PresentedAdListener listener) override {
        banner = ad;
        bannerShown = true;
        if (listener.shown)
            listener.shown();
    }
    void HideBanner() override { bannerShown = false; }
    float BannerPixels(int units) const override { return static_cast<float>(units) * 3; }
    int ScreenWidth() const override { return 1080; }
    void ShowFullScreen(const platform::AdContent& ad,
                        platform::PresentedAdListener listener) override {
        shown = ad;
        current = std::move(listener);
        last = current;
        ++fullScreenShows;
        if (current.shown)
            current.shown();
    }
    // A reward notice may come late, after the close; it goes to the last shown ad.
    void EarnReward() {
        if (last.rewardEarned)
            last.rewardEarned();
    }
    void Close() {
        auto l = std::move(current);
        current = {};
        if (l.closed)
            l.closed();
    }

    platform::AdContent banner;
    bool bannerShown = false;
    platform::AdContent shown;
    platform::PresentedAdListener current;
    platform::PresentedAdListener last;
    int fullScreenShows = 0;
};

class AdsTest : public testing_support::EngineTest {
  protected:
    AdsTest();
    ~AdsTest() override;

    // Starts the network and the SDK; `configure` may change the network's settings first.
    void StartNetwork(std::function<void(server::ads::AdNetworkConfig&)> configure = {});
    // POSTs a script of outcomes for `unit`.
    void Script(const std::string& unit, const std::vector<std::string>& outcomes);
    // The network's events of `unit`, as "event" strings in order.
    std::vector<std::string> Events(const std::string& unit);
    // One frame, once the SDK is idle.
    void Frame();
    void RunSeconds(double seconds);
    bool RunUntil(const std::function<bool()>& done, double limitSeconds);

    std::filesystem::path dir;
    std::unique_ptr<server::Server> network;
    server::ads::AdNetworkModule* adNetwork = nullptr;
    std::unique_ptr<platform::HttpAdsSdk> sdk;
    std::unique_ptr<RecordingSdk> recording;
    TestPresenter presenter;
    Packs::AdsManager* ads = nullptr;
    std::string base;
};

}  // namespace ads_test
