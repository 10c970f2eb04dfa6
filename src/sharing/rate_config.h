#pragma once
// The store page opened for rating, with the desktop's link handler.
#include <string>

#include "engine/event.h"
#include "engine/world.h"

namespace Packs {

class RateConfig : public engine::Asset {
  public:
    std::string storeHost;
    engine::BoundEvent<> onOpenRateLink;

    void OpenRateLink();

  private:
    std::string GetLink() const;
};

}  // namespace Packs
