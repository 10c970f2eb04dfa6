#pragma once
// Shows an app-open ad at start-up, from the second start on (or from the first with
// `triggerOnFirstOpen`), as soon as one is available.
#include "ads/ads_manager.h"
#include "engine/component.h"

namespace Packs {

class AutoShowAppOpenAds : public engine::Component {
  public:
    bool triggerOnFirstOpen = false;
    AdsManager* adsManager = nullptr;

    // "IsFirstOpen" in the preference store: 1 (the default) until the first start ends.
    bool FirstOpen() const;
    void SetFirstOpen(bool value);

  protected:
    void Start() override;

  private:
    engine::Task IeShowWhenAvailable();
};

}  // namespace Packs
