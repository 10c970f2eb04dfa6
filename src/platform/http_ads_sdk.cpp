/*
 * Serves ads from an HTTP ad network with one worker thread and a queue of main-thread work.
 * Fills, event reports and the game's ad callbacks run on the worker one after another, because
 * requests block; banner state changes on the main thread, through RunMainThreadWork or the view's
 * own calls. A banner load therefore crosses from worker to main and back before loaded is raised.
 * The SDK's mutex_ guards both queues, the worker's flags and the app state listener, and is
 * released before jobs run. Ads and banners hold a plain reference to the SDK, so it must outlive
 * them.
 */
#include "platform/http_ads_sdk.h"

#include <nlohmann/json.hpp>

#include "platform/http_client.h"

namespace platform {

const char* EnumName(BannerPosition value) {
    switch (value) {
        case BannerPosition::Top:
            return "Top";
        case BannerPosition::Bottom:
            return "Bottom";
        case BannerPosition::TopLeft:
            return "TopLeft";
        case BannerPosition::TopRight:
            return "TopRight";
        case BannerPosition::BottomLeft:
            return "BottomLeft";
        case BannerPosition::BottomRight:
            return "BottomRight";
        case BannerPosition::Center:
            return "Center";
    }
    return "?";
}

const char* EnumName(AppState value) {
    return value == AppState::Background ? "Background" : "Foreground";
}

// These keys go over the wire, in Fill's query and in Record's body, so changing one changes the
// protocol with the server.
const char* AdFormatKey(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::RewardedInterstitial:
            return "rewarded_interstitial";
        case AdFormat::AppOpen:
            return "app_open";
    }
    return "?";
}

namespace {

// Error codes as a phone SDK numbers them.
constexpr int kInternalError = 0;
constexpr int kNetworkError = 2;
constexpr int kNoFill = 3;
constexpr int kAlreadyShown = 4;

// An ad that can be shown once. The presenter's listener holds shared pointers to it, so the ad
// lives as long as that listener does, even if the game drops its own pointer.
class HttpFullScreenAd : public FullScreenAd,
                         public std::enable_shared_from_this<HttpFullScreenAd> {
  public:
    HttpFullScreenAd(HttpAdsSdk& sdk, AdContent content)
        : sdk_(sdk), content_(std::move(content)) {}

    void SetEvents(FullScreenEvents events) override {
        std::lock_guard lock(mutex_);
        events_ = std::move(events);
    }
    bool CanShowAd() const override { return !destroyed_ && !shown_ && !content_.failToShow; }
    void Show(std::function<void(AdReward)> rewardEarned) override {
        auto self = shared_from_this();
        AdPresenter* presenter = sdk_.presenter();
        // A used or destroyed ad reports code 4, a failToShow ad or a missing presenter code 0.
        // The report goes through the worker, where the other callbacks also run.
        if (destroyed_ || shown_ || content_.failToShow || !presenter) {
            const AdError error{
                destroyed_ || shown_ ? kAlreadyShown : kInternalError,
                destroyed_ || shown_ ? "The ad has already been used" : "The ad cannot be shown"};
            sdk_.PostToWorker([self, error] {
                if (auto failed = self->Events().failedToShow)
                    failed(error);
            });
            return;
        }
        // Set before the presenter is called and never reset, so a second Show is turned away even
        // while the first is on screen.
        shown_ = true;
        PresentedAdListener listener;
        // Presenter callbacks only queue work, since Record waits for the server. The server is
        // told first, so the game's callback comes later by as long as that request takes.
        listener.shown = [self] {
            self->sdk_.PostToWorker([self] {
                self->sdk_.Record(self->content_, "impression");
                if (auto opened = self->Events().opened)
                    opened();
            });
        };
        listener.clicked = [self] {
            self->sdk_.PostToWorker([self] {
                self->sdk_.Record(self->content_, "click");
                if (auto clicked = self->Events().clicked)
                    clicked();
            });
        };
        listener.rewardEarned = [self, rewardEarned] {
            self->sdk_.PostToWorker([self, rewardEarned] {
                self->sdk_.Record(self->content_, "reward");
                if (rewardEarned)
                    rewardEarned(self->content_.reward);
            });
        };
        listener.closed = [self] {
            self->sdk_.PostToWorker([self] {
                self->sdk_.Record(self->content_, "dismiss");
                if (auto closed = self->Events().closed)
                    closed();
            });
        };
        presenter->ShowFullScreen(content_, std::move(listener));
    }
    void Destroy() override { destroyed_ = true; }

  private:
    // Returns a copy so that the callback runs without the lock and may itself call SetEvents.
    FullScreenEvents Events() {
        std::lock_guard lock(mutex_);
        return events_;
    }

    HttpAdsSdk& sdk_;
    const AdContent content_;
    std::mutex mutex_;
    FullScreenEvents events_;
    // Main thread only.
    bool destroyed_ = false;
    bool shown_ = false;
};

class HttpBannerView : public BannerView, public std::enable_shared_from_this<HttpBannerView> {
  public:
    HttpBannerView(HttpAdsSdk& sdk, std::string unit, BannerPosition position)
        : sdk_(sdk), unit_(std::move(unit)), position_(position) {}

    void SetEvents(BannerEvents events) override {
        std::lock_guard lock(mutex_);
        events_ = std::move(events);
    }
    // The request argument is not used. A failed fill leaves the banner already loaded untouched,
    // because only OnLoaded replaces content_.
    void Load(const AdRequest&) override {
        auto self = shared_from_this();
        sdk_.PostToWorker([self] {
            AdContent ad;
            AdError error;
            if (!self->sdk_.Fill(AdFormat::Banner, self->unit_, ad, error)) {
                if (auto failed = self->Events().loadFailed)
                    failed(error);
                return;
            }
            // The view itself changes on the main thread, before anyone hears of it.
            self->sdk_.PostToMain([self, ad] { self->OnLoaded(ad); });
        });
    }
    void Show() override {
        wanted_ = true;
        Present();
    }
    void Hide() override {
        wanted_ = false;
        if (onScreen_ && sdk_.presenter())
            sdk_.presenter()->HideBanner();
        onScreen_ = false;
    }
    // Hide comes first so the banner leaves the screen; afterwards destroyed_ stops Present, and a
    // load still under way ends in OnLoaded without a loaded event.
    void Destroy() override {
        Hide();
        destroyed_ = true;
    }
    float GetHeightInPixels() const override {
        if (!loaded_ || !sdk_.presenter())
            return 0;
        return sdk_.presenter()->BannerPixels(content_.bannerHeight);
    }

  private:
    void OnLoaded(const AdContent& ad) {
        if (destroyed_)
            return;
        content_ = ad;
        loaded_ = true;
        // Each loaded ad counts one impression of its own, however often Hide and Show bring it
        // back.
        impressionRecorded_ = false;
        Present();
        auto self = shared_from_this();
        sdk_.PostToWorker([self] {
            if (auto loaded = self->Events().loaded)
                loaded();
        });
    }
    void Present() {
        AdPresenter* presenter = sdk_.presenter();
        if (!wanted_ || !loaded_ || destroyed_ || !presenter)
            return;
        auto self = shared_from_this();
        PresentedAdListener listener;
        listener.shown = [self] {
            if (self->impressionRecorded_)
                return;
            self->impressionRecorded_ = true;
            // The ad is copied here on the main thread: content_ may be replaced by a later load
            // before the worker gets to the job.
            self->sdk_.PostToWorker(
                [self, ad = self->content_] { self->sdk_.Record(ad, "impression"); });
        };
        listener.clicked = [self] {
            self->sdk_.PostToWorker([self, ad = self->content_] {
                self->sdk_.Record(ad, "click");
                if (auto opened = self->Events().opened)
                    opened();
            });
        };
        presenter->ShowBanner(content_, position_, std::move(listener));
        onScreen_ = true;
    }
    BannerEvents Events() {
        std::lock_guard lock(mutex_);
        return events_;
    }

    HttpAdsSdk& sdk_;
    const std::string unit_;
    const BannerPosition position_;
    std::mutex mutex_;
    BannerEvents events_;
    // Main thread only.
    AdContent content_;
    bool loaded_ = false;
    bool wanted_ = true;  // a new banner view is visible until hidden
    bool onScreen_ = false;
    bool destroyed_ = false;
    bool impressionRecorded_ = false;
};

}  // namespace

bool HttpAdsSdk::Supported() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}

HttpAdsSdk::HttpAdsSdk(Options options) : options_(std::move(options)) {
    worker_ = std::thread([this] { Run(); });
}

// Jobs still queued are dropped, but one already running is finished, so this can block for as
// long as its request waits. It must not be called on the worker, which cannot join itself.
HttpAdsSdk::~HttpAdsSdk() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

void HttpAdsSdk::Run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Set under the same lock that takes the job off the queue, so WaitIdle never sees an
            // empty queue while a job is about to run.
            busy_ = true;
        }
        job();
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
            if (jobs_.empty())
                idle_.notify_all();
        }
    }
}

void HttpAdsSdk::PostToWorker(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void HttpAdsSdk::PostToMain(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        mainJobs_.push_back(std::move(job));
    }
    // Called on the posting thread, with the lock released, so the handler may call back into the
    // queues.
    if (onMainThreadWork)
        onMainThreadWork();
}

void HttpAdsSdk::RunMainThreadWork() {
    std::deque<std::function<void()>> jobs;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue means a job posted meanwhile waits for the next call: with 3
        // queued and a fourth posted by one of them, 3 run now.
        jobs.swap(mainJobs_);
    }
    for (auto& job : jobs)
        job();
}

// Covers the worker's queue only. A banner load needs this, then RunMainThreadWork, then this
// again before loaded has been raised. Called from a worker job it would run to the limit and
// return false, as busy_ is true there.
bool HttpAdsSdk::WaitIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, limit, [this] { return jobs_.empty() && !busy_; });
}

// Blocks until the server answers or time runs out, so it belongs on the worker. When it returns
// false, error is filled and ad is left as it was.
bool HttpAdsSdk::Fill(AdFormat format, const std::string& unit, AdContent& ad, AdError& error) {
    HttpClient client;
    HttpRequest request;
    request.url = options_.baseUrl + "/v1/fill?format=" + AdFormatKey(format) + "&unit=" + unit +
                  "&device=" + options_.deviceId;
    request.timeout = options_.timeout;
    auto operation = client.Send(std::move(request));
    // The extra second lets the client's own timeout fire first and give its reason: with a 10
    // second timeout this waits up to 11.
    client.Wait(*operation, options_.timeout + std::chrono::seconds(1));
    if (!operation->IsDone() || !operation->Succeeded()) {
        error = {kNetworkError, operation->IsDone() ? operation->Error() : "Request timed out"};
        return false;
    }
    if (operation->StatusCode() == 204) {
        error = {kNoFill, "No fill"};
        return false;
    }
    // With exceptions off, malformed text parses to a discarded value, which is_object rejects.
    // The id is required because Record sends it back.
    nlohmann::json reply = nlohmann::json::parse(operation->ResponseText(), nullptr, false);
    if (!reply.is_object() || !reply.contains("id") || !reply["id"].is_string()) {
        error = {kInternalError, "The network's answer is not an ad"};
        return false;
    }
    ad.id = reply["id"].get<std::string>();
    ad.unit = unit;
    ad.format = format;
    ad.headline = reply.value("headline", "");
    ad.body = reply.value("body", "");
    // Passing the current value as the default keeps AdContent's own colour when the reply has
    // none; bannerHeight works the same way.
    ad.color = reply.value("color", ad.color);
    ad.link = reply.value("link", "");
    ad.bannerHeight = reply.value("bannerHeight", ad.bannerHeight);
    ad.watchSeconds = reply.value("watchSeconds", 0.0f);
    if (reply.contains("reward") && reply["reward"].is_object()) {
        ad.reward.type = reply["reward"].value("type", "");
        ad.reward.amount = reply["reward"].value("amount", 0.0);
    }
    ad.failToShow = reply.value("failToShow", false);
    return true;
}

// Waits for the reply but ignores its outcome, so a lost event is not sent again. Later worker
// jobs wait behind it.
void HttpAdsSdk::Record(const AdContent& ad, const char* event) {
    HttpClient client;
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = options_.baseUrl + "/v1/events";
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = nlohmann::json{
        {"ad", ad.id},
        {"unit", ad.unit},
        {"device", options_.deviceId},
        {"format", AdFormatKey(ad.format)},
        {"event",
         event}}.dump();
    request.timeout = options_.timeout;
    auto operation = client.Send(std::move(request));
    client.Wait(*operation, options_.timeout + std::chrono::seconds(1));
}

// No request is made. Going through the queue still puts done on the worker, after the jobs posted
// earlier.
void HttpAdsSdk::Initialize(std::function<void(std::string status)> done) {
    PostToWorker([done] {
        if (done)
            done("Adapter: network (Ready)");
    });
}

// Only the width is known here, and it is 0 without a presenter; a banner's height comes with its
// ad.
AdSize HttpAdsSdk::AdaptiveBannerSize(ScreenOrientation) {
    return {presenter_ ? presenter_->ScreenWidth() : 0, 0};
}

std::shared_ptr<BannerView> HttpAdsSdk::CreateBanner(const std::string& unitId, AdSize,
                                                     BannerPosition position) {
    return std::make_shared<HttpBannerView>(*this, unitId, position);
}

// done runs on the worker and gets either an ad and no error, or null and the error.
void HttpAdsSdk::Load(AdFormat format, const std::string& unitId, LoadCallback done) {
    PostToWorker([this, format, unitId, done] {
        AdContent ad;
        AdError error;
        if (!Fill(format, unitId, ad, error)) {
            if (done)
                done(nullptr, error);
            return;
        }
        if (done)
            done(std::make_shared<HttpFullScreenAd>(*this, ad), std::nullopt);
    });
}

void HttpAdsSdk::LoadInterstitial(const std::string& unitId, const AdRequest&, LoadCallback done) {
    Load(AdFormat::Interstitial, unitId, std::move(done));
}
void HttpAdsSdk::LoadRewarded(const std::string& unitId, const AdRequest&, LoadCallback done) {
    Load(AdFormat::Rewarded, unitId, std::move(done));
}
void HttpAdsSdk::LoadRewardedInterstitial(const std::string& unitId, const AdRequest&,
                                          LoadCallback done) {
    Load(AdFormat::RewardedInterstitial, unitId, std::move(done));
}
void HttpAdsSdk::LoadAppOpen(const std::string& unitId, ScreenOrientation, const AdRequest&,
                             LoadCallback done) {
    Load(AdFormat::AppOpen, unitId, std::move(done));
}

void HttpAdsSdk::SetAppStateListener(std::function<void(AppState)> listener) {
    std::lock_guard lock(mutex_);
    appStateListener_ = std::move(listener);
}

void HttpAdsSdk::NotifyAppState(AppState state) {
    PostToWorker([this, state] {
        // Looked up when the job runs, so a listener replaced after the post gets the state; the
        // copy lets it be called without the lock.
        std::function<void(AppState)> listener;
        {
            std::lock_guard lock(mutex_);
            listener = appStateListener_;
        }
        if (listener)
            listener(state);
    });
}

}  // namespace platform
