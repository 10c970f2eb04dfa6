#pragma once
// What the game asks of an ads SDK: initialise, load the five formats, show them, and follow
// the application going to the background and back. Results and ad events may arrive on a
// thread of the SDK's own, never assumed to be the caller's; the game posts them to its main
// thread itself.
//
// A desktop has no ad views of its own, so the SDK draws through an `AdPresenter` the game
// provides (the window's banner strip and full-screen card) and hears back what the player
// did with it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
enum class AppState { Background, Foreground };
enum class ScreenOrientation { Portrait, Landscape };
enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };

const char* EnumName(BannerPosition value);
const char* EnumName(AppState value);
const char* AdFormatKey(AdFormat format);  // "banner", "interstitial", ...

// No keywords, no extras: every request of the game is the same.
struct AdRequest {};

struct AdError {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string type;
    double amount = 0;
};

struct AdSize {
    int width = 0;   // pixels
    int height = 0;  // pixels; 0 until the network has told
};

// One ad as the network served it.
struct AdContent {
    std::string id;  // the network's id of this impression
    std::string unit;
    AdFormat format = AdFormat::Banner;
    std::string headline;
    std::string body;
    std::string color = "#3a7bd5";  // the card's colour, "#rrggbb"
    std::string link;               // where a click goes
    int bannerHeight = 50;          // banner height in density-independent units
    float watchSeconds = 0;         // a rewarded ad pays only after this long on screen
    AdReward reward;
    bool failToShow = false;  // the network says this ad will not show (for tests)
};

// What the player did with a shown ad; the presenter reports each once, on the main thread.
struct PresentedAdListener {
    std::function<void()> shown;
    std::function<void()> clicked;
    std::function<void()> rewardEarned;
    std::function<void()> closed;
};

// Draws ads in the game's window. Called on the main thread only.
class AdPresenter {
  public:
    virtual ~AdPresenter() = default;
    virtual void ShowBanner(const AdContent& ad, BannerPosition position,
                            PresentedAdListener listener) = 0;
    virtual void HideBanner() = 0;
    // Banner height in screen pixels for `densityUnits`, at the window's current scale.
    virtual float BannerPixels(int densityUnits) const = 0;
    virtual int ScreenWidth() const = 0;
    virtual void ShowFullScreen(const AdContent& ad, PresentedAdListener listener) = 0;
};

// Events of a loaded banner view; each may be empty.
struct BannerEvents {
    std::function<void()> loaded;
    std::function<void(AdError)> loadFailed;
    std::function<void()> opened;  // the player clicked the banner
    std::function<void()> closed;
};

class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void SetEvents(BannerEvents events) = 0;
    virtual void Load(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual float GetHeightInPixels() const = 0;
};

// Events of a full-screen ad; each may be empty.
struct FullScreenEvents {
    std::function<void()> clicked;
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void(AdError)> failedToShow;
};

// An interstitial, rewarded, rewarded-interstitial or app-open ad.
class FullScreenAd {
  public:
    virtual ~FullScreenAd() = default;
    virtual void SetEvents(FullScreenEvents events) = 0;
    virtual bool CanShowAd() const = 0;
    // `rewardEarned` is used by the rewarded formats only.
    virtual void Show(std::function<void(AdReward)> rewardEarned = {}) = 0;
    virtual void Destroy() = 0;
};

using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;

class IAdsSdk {
  public:
    virtual ~IAdsSdk() = default;

    // Effective only where the platform pauses the game under a full-screen ad.
    virtual void SetPauseAppOnFullScreen(bool pause) = 0;
    // `done` gets a text form of the initialisation status.
    virtual void Initialize(std::function<void(std::string status)> done) = 0;

    virtual AdSize AdaptiveBannerSize(ScreenOrientation orientation) = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size,
                                                     BannerPosition position) = 0;
    virtual void LoadInterstitial(const std::string& unitId, const AdRequest& request,
                                  LoadCallback done) = 0;
    virtual void LoadRewarded(const std::string& unitId, const AdRequest& request,
                              LoadCallback done) = 0;
    virtual void LoadRewardedInterstitial(const std::string& unitId, const AdRequest& request,
                                          LoadCallback done) = 0;
    virtual void LoadAppOpen(const std::string& unitId, ScreenOrientation orientation,
                             const AdRequest& request, LoadCallback done) = 0;

    // The application-state notifier: one listener, raised when the whole application leaves
    // or returns to the foreground.
    virtual void SetAppStateListener(std::function<void(AppState)> listener) = 0;
};

}  // namespace platform
