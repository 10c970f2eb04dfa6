#pragma once
// Gives the analytics service its frame: completions and timed batches each frame, a batch at
// once when the application goes to the background. Hidden, it outlives scene loads.
#include "engine/hidden_task_host.h"
#include "platform/analytics_service.h"

namespace Packs {

class AnalyticsPump : public engine::HiddenTaskHost {
  public:
    platform::AnalyticsService* service = nullptr;

  protected:
    void Update() override {
        if (service)
            service->Poll();
    }
    void OnApplicationPause(bool paused) override {
        if (paused && service)
            service->OnPause();
    }
};

}  // namespace Packs
