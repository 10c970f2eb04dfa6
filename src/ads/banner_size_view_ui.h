#pragma once
// Makes room for the banner in an interface canvas: keeps a rectangle as high as the banner,
// in canvas units, and tells the scene when the banner shows or hides.
#include <cstdint>

#include "ads/ads_manager.h"
#include "engine/component.h"
#include "engine/event.h"
#include "engine/ui.h"
#include "saved_data/interface_object.h"

namespace Packs {

class BannerSizeViewUI : public engine::Component, public engine::IRectDimensionsListener {
  public:
    InterfaceObject<IAdsManager> adsManager;
    engine::RectTransform* bannerRect = nullptr;
    engine::BoundEvent<> onAdShowing;
    engine::BoundEvent<> onAdHiding;

    void OnRectTransformDimensionsChange() override { UpdateView(); }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    float PixelHeightToRectHeight(float px) const;
    void UpdateView();
    void ValueOnOnBannerShowingChanged(bool showing);

    std::int32_t _currentHeight = 0;
};

}  // namespace Packs
