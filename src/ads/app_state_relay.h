#pragma once
// Tells the ads SDK when the whole application leaves or returns to the foreground, from
// the engine's pause notice (the window raises it on minimise and restore, never on a mere
// focus change).
#include <functional>

#include "engine/component.h"
#include "platform/ads_sdk.h"

namespace Packs {

class AppStateRelay : public engine::Component {
  public:
    std::function<void(platform::AppState)> notify;

  protected:
    void OnApplicationPause(bool paused) override {
        if (notify)
            notify(paused ? platform::AppState::Background : platform::AppState::Foreground);
    }
};

}  // namespace Packs
