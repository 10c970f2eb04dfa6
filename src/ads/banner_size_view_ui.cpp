#include "ads/banner_size_view_ui.h"

#include <cmath>

#include "core/log.h"
#include "engine/entity.h"
#include "engine/world.h"

namespace Packs {

namespace {
std::int32_t RoundHalfEven(float v) {
    // In the default rounding mode halves go to the even number: 2.5 gives 2, 3.5 gives 4.
    return static_cast<std::int32_t>(std::nearbyint(v));
}
}  // namespace

float BannerSizeViewUI::PixelHeightToRectHeight(float px) const {
    auto* canvas = entity()->GetComponentInParent<engine::Canvas>();
    const int screenHeight = world().screen.height;
    // A minimised window has no height: no room to make, rather than an infinite one.
    if (!canvas || screenHeight <= 0)
        return 0;
    // Scales by the share of the screen: 150 of 1920 pixels on a canvas 1280 high gives 100.
    return px / static_cast<float>(screenHeight) * canvas->size().y;
}

void BannerSizeViewUI::UpdateView() {
    IAdsManager* ads = adsManager.Value();
    if (!ads || !bannerRect)
        return;
    const float h = PixelHeightToRectHeight(ads->GetBannerHeightInPixels());
    // Compared as rounded units, so a move from 100.2 to 100.4 does not resize the rectangle.
    if (_currentHeight == RoundHalfEven(h))
        return;
    _currentHeight = RoundHalfEven(h);
    bannerRect->SetSizeWithCurrentAnchors(false, h);
}

// The height is looked at when the manager says the banner changed (it says so when one
// loads): no look every frame, so an idle window may sleep.
void BannerSizeViewUI::OnEnable() {
    IAdsManager* ads = adsManager.Value();
    if (!ads)
        return;
    _currentHeight = 0;
    ads->OnBannerShowingChanged().Subscribe(this, &BannerSizeViewUI::ValueOnOnBannerShowingChanged);
    ValueOnOnBannerShowingChanged(ads->BannerShowing());
}

void BannerSizeViewUI::OnDisable() {
    if (IAdsManager* ads = adsManager.Value())
        ads->OnBannerShowingChanged().Unsubscribe(this,
                                                  &BannerSizeViewUI::ValueOnOnBannerShowingChanged);
}

void BannerSizeViewUI::ValueOnOnBannerShowingChanged(bool showing) {
    core::Log::Info("Banner Showing Changed: {0}", showing);
    UpdateView();
    if (showing)
        onAdShowing.Invoke();
    else
        onAdHiding.Invoke();
}

}  // namespace Packs
