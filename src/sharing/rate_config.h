#pragma once
// The store page opened for rating, with the desktop's link handler. A page that would not
// open is announced on `onOpenRateLinkFailed`, so the player can be told.
#include <string>

#include "engine/event.h"
#include "engine/world.h"

namespace Packs {

class RateConfig : public engine::Asset {
  public:
    std::string storeHost;
    engine::BoundEvent<> onOpenRateLink;
    engine::BoundEvent<> onOpenRateLinkFailed;

    void OpenRateLink();

  private:
    std::string GetLink() const;
};

}  // namespace Packs
