#pragma once
// Makes room for a banner docked at the bottom of a camera's view, in world space: places a
// marker at the banner's top edge, and follows the banner's height until it first becomes
// usable.
#include "ads/ads_manager.h"
#include "engine/camera.h"
#include "engine/component.h"
#include "saved_data/interface_object.h"

namespace Packs {

class BannerSizeView : public engine::Component {
  public:
    InterfaceObject<IAdsManager> adsManager;
    engine::Entity* bannerPlaceHolder = nullptr;

    void Setup(engine::Camera* cam);

  private:
    void UpdateView(engine::Camera* cam);
    void RefreshView();
    static float ScreenDistanceToWorldDistance(engine::Camera* cam, float d);
    engine::Task IeUpdateView();

    engine::Camera* _cam = nullptr;
};

}  // namespace Packs
