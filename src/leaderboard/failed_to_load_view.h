#pragma once
// The panel shown when a list could not be fetched: no network at all, or a server that
// did not answer.
#include "engine/component.h"
#include "engine/entity.h"

namespace Packs {

class FailedToLoadView : public engine::Component {
  public:
    engine::Entity* serverFailedView = nullptr;
    engine::Entity* noInternetView = nullptr;

    // The device has no network at all (not merely a server that did not answer).
    static bool Offline();

  protected:
    void OnEnable() override;
};

}  // namespace Packs
