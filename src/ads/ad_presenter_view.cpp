/*
 * Build lays out one canvas holding a banner strip and a full-screen card, both hidden, and wires
 * their buttons back to the view. ShowBanner and ShowFullScreen copy the ad and its listener into
 * the view, fill the prepared widgets and then report the ad as shown. From there Update drives
 * the card's countdown and its reward, while the click methods report to the stored listener
 * before opening the stored link. Banner and card keep separate ads and listeners, so both can be
 * up at once.
 */
#include "ads/ad_presenter_view.h"

#include <cmath>

#include "engine/entity.h"
#include "engine/world.h"
#include "platform/open_url.h"

namespace Packs {

namespace {

// Reads "#rrggbb" into channels from 0 to 1: "#ff8000" gives 1, about 0.5 and 0. Text of another
// length or without the '#' gives the default blue, the same one Build paints the strip with.
engine::Color ParseColor(const std::string& hex) {
    unsigned r = 0x3a, g = 0x7b, b = 0xd5;
    if (hex.size() == 7 && hex[0] == '#')
        std::sscanf(hex.c_str() + 1, "%2x%2x%2x", &r, &g, &b);
    return {static_cast<float>(r) / 255, static_cast<float>(g) / 255, static_cast<float>(b) / 255,
            1};
}

bool IsRewarded(platform::AdFormat f) {
    return f == platform::AdFormat::Rewarded || f == platform::AdFormat::RewardedInterstitial;
}

// A phone's density-independent unit is a 160-dpi pixel; the game's 1080-unit-wide canvas
// stands for a 360-unit-wide phone screen.
constexpr float kCanvasUnitsPerDensityUnit = 3;

}  // namespace

AdPresenterView* AdPresenterView::Build(UiKit& ui, engine::Entity* parent) {
    engine::Entity* canvas = ui.Canvas("AdCanvas", 50, parent);
    auto* view = canvas->AddComponent<AdPresenterView>();
    view->ui = &ui;

    // Placeholder geometry: ShowBanner sets the anchors, pivot, height and colour again for each
    // ad.
    engine::Image* strip =
        ui.Panel(canvas, "AdBanner", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 150}, {0, 0}},
                 {0.23f, 0.48f, 0.84f, 1}, true);
    auto* stripButton = strip->entity()->AddComponent<engine::Button>();
    stripButton->onClick.AddListener([view] { view->ClickBanner(); });
    view->bannerText =
        ui.Label(strip->entity(), "Headline", Anchors::Fill(), "", 40, ui.style().text, true);
    ui.Label(strip->entity(), "AdMark", {{0, 1}, {0, 1}, {0, 1}, {190, 40}, {8, -4}}, "Ad", 28,
             ui.style().text, true)
        ->SetAlignment(engine::TextAnchor::MiddleLeft);
    view->bannerStrip = strip->entity();
    view->bannerStrip->SetActive(false);

    engine::Image* shade = ui.Panel(canvas, "AdCard", Anchors::Fill(), {0, 0, 0, 0.8f}, true);
    view->card = shade->entity();
    view->cardPanel =
        ui.Panel(view->card, "Panel", Anchors::Centered({900, 1100}), ui.style().panel, true);
    engine::Entity* panel = view->cardPanel->entity();
    // The button sits on the panel, not on the shade, so a press beside the panel does not open
    // the ad's link.
    auto* panelButton = panel->AddComponent<engine::Button>();
    panelButton->onClick.AddListener([view] { view->ClickCard(); });
    ui.Label(panel, "AdMark", {{0, 1}, {0, 1}, {0, 1}, {220, 50}, {24, -20}}, "Ad", 36,
             ui.style().text, true)
        ->SetAlignment(engine::TextAnchor::MiddleLeft);
    view->cardHeadline = ui.Label(panel, "Headline", Anchors::Centered({820, 200}, {0, 240}), "",
                                  72, ui.style().text, true);
    view->cardBody =
        ui.Label(panel, "Body", Anchors::Centered({820, 300}, {0, 0}), "", 46, ui.style().text);
    view->cardCountdown = ui.Label(panel, "Countdown", Anchors::Centered({820, 90}, {0, -300}), "",
                                   44, ui.style().text, true);
    ui.Button(
        panel, "AdClose", {{1, 1}, {1, 1}, {1, 1}, {110, 110}, {-16, -16}}, "X", ui.style().danger,
        [view] { view->CloseCard(); }, 56);
    view->card->SetActive(false);
    return view;
}

void AdPresenterView::ShowBanner(const platform::AdContent& ad, platform::BannerPosition position,
                                 platform::PresentedAdListener listener) {
    _banner = ad;
    _bannerListener = std::move(listener);
    auto* rt = bannerStrip->GetComponent<engine::RectTransform>();
    // The strip spans the full width, so left and right variants differ in nothing; whatever is
    // neither top nor centre lands at the bottom.
    const bool top = position == platform::BannerPosition::Top ||
                     position == platform::BannerPosition::TopLeft ||
                     position == platform::BannerPosition::TopRight;
    const float y = top ? 1.0f : position == platform::BannerPosition::Center ? 0.5f : 0.0f;
    // Anchors and pivot share y, which keeps the strip flush with its edge and inside the canvas.
    // A width delta of 0 means the full canvas width; a bannerHeight of 50 becomes 150 units.
    rt->anchorMin = {0, y};
    rt->anchorMax = {1, y};
    rt->pivot = {0.5f, y};
    rt->sizeDelta = {0, static_cast<float>(ad.bannerHeight) * kCanvasUnitsPerDensityUnit};
    bannerStrip->GetComponent<engine::Image>()->SetColor(ParseColor(ad.color));
    bannerText->SetText(ad.headline);
    bannerStrip->SetActive(true);
    if (_bannerListener.shown)
        _bannerListener.shown();
}

void AdPresenterView::HideBanner() {
    bannerStrip->SetActive(false);
}

// Density units to canvas units to screen pixels: 50 units at a canvas scale of 0.5 are 50 * 3 *
// 0.5 = 75 pixels.
float AdPresenterView::BannerPixels(int densityUnits) const {
    auto* canvas = entity()->GetComponent<engine::Canvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1;
    return static_cast<float>(densityUnits) * kCanvasUnitsPerDensityUnit * scale;
}

int AdPresenterView::ScreenWidth() const {
    return world().screen.width;
}

void AdPresenterView::ShowFullScreen(const platform::AdContent& ad,
                                     platform::PresentedAdListener listener) {
    _cardAd = ad;
    _cardListener = std::move(listener);
    _watched = 0;
    _rewarded = false;
    cardPanel->SetColor(ParseColor(ad.color));
    cardHeadline->SetText(ad.headline);
    cardBody->SetText(ad.body);
    card->SetActive(true);
    // The banner strip shares this canvas, so the card has to come last to be drawn over it.
    card->SetAsLastSibling();
    // Sets the countdown text now, so the previous card's words do not linger until the next
    // frame.
    Update();
    if (_cardListener.shown)
        _cardListener.shown();
}

bool AdPresenterView::CardShowing() const {
    // The card is still null while Build is putting the view together.
    return card && card->activeSelf();
}

void AdPresenterView::Update() {
    if (!CardShowing())
        return;
    _watched += world().time.unscaledDeltaTime;
    if (!IsRewarded(_cardAd.format)) {
        cardCountdown->SetText("");
        return;
    }
    const float left = _cardAd.watchSeconds - _watched;
    if (left > 0) {
        const std::string format = rewardIn ? rewardIn->GetText() : "Reward in {0}";
        // Rounded up, so 4.2 seconds left reads 5 and the last fraction reads 1, never 0 while the
        // reward is pending.
        const std::string seconds = std::to_string(static_cast<int>(std::ceil(left)));
        // Filled by hand: a translator's stray brace must not stop the ad.
        std::string text = format;
        if (auto at = text.find("{0}"); at != std::string::npos)
            text.replace(at, 3, seconds);
        cardCountdown->SetText(text);
        return;
    }
    // Latched before the callback, so the reward is reported once per card however many frames
    // follow.
    if (!_rewarded) {
        _rewarded = true;
        if (_cardListener.rewardEarned)
            _cardListener.rewardEarned();
    }
    cardCountdown->SetText(rewardEarned ? rewardEarned->GetText() : "Reward earned");
}

void AdPresenterView::ClickCard() {
    if (!CardShowing())
        return;
    if (_cardListener.clicked)
        _cardListener.clicked();
    OpenLink(_cardAd.link);
}

void AdPresenterView::ClickBanner() {
    if (_bannerListener.clicked)
        _bannerListener.clicked();
    OpenLink(_banner.link);
}

void AdPresenterView::CloseCard() {
    if (!CardShowing())
        return;
    card->SetActive(false);
    // Taken out of the member first: the closed callback may show the next card, which stores a
    // new listener there, and clearing afterwards would wipe it.
    platform::PresentedAdListener listener = std::move(_cardListener);
    _cardListener = {};
    if (listener.closed)
        listener.closed();
}

void AdPresenterView::OpenLink(const std::string& link) {
    if (link.empty())
        return;
    if (openLink)
        openLink(link);
    else
        platform::OpenUrl(link);
}

}  // namespace Packs
