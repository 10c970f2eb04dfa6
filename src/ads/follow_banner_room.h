#pragma once
// Keeps an interface band standing on top of the banner's room while the banner shows, so
// the band (and the board's camera, which fits above the band) never sits under the banner.
#include "engine/component.h"
#include "engine/ui.h"

namespace Packs {

class FollowBannerRoom : public engine::Component {
  public:
    engine::RectTransform* room = nullptr;  // as high as the banner
    engine::RectTransform* band = nullptr;
    bool bannerShowing = false;

  protected:
    void Update() override;

  private:
    float _baseY = 0;
    bool _based = false;
};

}  // namespace Packs
