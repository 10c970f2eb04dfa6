#pragma once
// Runs the analytics service's start-up check before its first frame and, when the service
// is available, fires what had to wait for it (the controller's Setup, the new-user check).
#include <functional>
#include <vector>

#include "engine/component.h"
#include "platform/analytics_service.h"

namespace Packs {

class BackendInitialization : public engine::Component {
  public:
    platform::AnalyticsService* service = nullptr;
    // Run in order once the check finds the service available; empty entries are skipped.
    std::vector<std::function<void()>> onInitialized;

  protected:
    void Start() override;

  private:
    void OnChecked(platform::AnalyticsDependencyStatus status);
};

}  // namespace Packs
