#pragma once
// Gives the remote configuration service its frame, so its completions arrive on the main
// thread. Hidden, it outlives scene loads.
#include "engine/hidden_task_host.h"
#include "platform/remote_config_service.h"

namespace Packs {

class RemoteConfigPump : public engine::HiddenTaskHost {
  public:
    platform::RemoteConfigService* service = nullptr;

  protected:
    void Update() override {
        if (service)
            service->Poll();
    }
};

}  // namespace Packs
