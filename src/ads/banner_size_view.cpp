/*
 * Keeps a world-space marker on the banner's top edge. Setup places it at once, using the saved
 * height if the banner is not measured yet, then starts a task that compares the height once a
 * second and moves the marker when it changes.
 */
#include "ads/banner_size_view.h"

#include <cmath>

#include "core/log.h"
#include "engine/entity.h"

namespace Packs {

void BannerSizeView::Setup(engine::Camera* cam) {
    _cam = cam;
    UpdateView(cam);
    StartTask(IeUpdateView());
}

// Subtracting the two points cancels the camera's own position, leaving only a length.
float BannerSizeView::ScreenDistanceToWorldDistance(engine::Camera* cam, float d) {
    return cam->ScreenToWorldPoint({0, d, 0}).y - cam->ScreenToWorldPoint({0, 0, 0}).y;
}

void BannerSizeView::UpdateView(engine::Camera* cam) {
    IAdsManager* ads = adsManager.Value();
    if (!cam || !ads || !bannerPlaceHolder)
        return;
    engine::Vec3 p = cam->transform().position();
    float y = p.y - cam->orthographicSize();
    y += ScreenDistanceToWorldDistance(cam, ads->GetBannerHeightInPixels());
    bannerPlaceHolder->transform().SetPosition({p.x, y, 0});
}

void BannerSizeView::RefreshView() {
    if (!_cam) {
        core::Log::Warning("Cannot Find Camera To Update View");
        return;
    }
    UpdateView(_cam);
}

engine::Task BannerSizeView::IeUpdateView() {
    IAdsManager* ads = adsManager.Value();
    if (!ads)
        co_return;
    float oldHeight = ads->GetBannerHeightInPixels();
    for (;;) {
        const float h = adsManager.Value() ? adsManager.Value()->GetBannerHeightInPixels() : 0;
        // Changes up to one pixel are ignored. Going from 0 to 150 moves the marker and ends the
        // task.
        if (std::abs(h - oldHeight) > 1) {
            oldHeight = h;
            RefreshView();
            if (h > 1)
                co_return;
        }
        co_await engine::WaitSeconds{1};
    }
}

}  // namespace Packs
