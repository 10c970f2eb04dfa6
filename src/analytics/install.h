#pragma once
// Analytics: the controller every event goes through, the device's analytics service (OTLP
// batches to a collector, a spool while it is away), the new-user check, and in the game
// scene the start-up check that sets them up. Passed levels are reported from here.
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

#include "analytics/analytic_controller.h"
#include "analytics/analytics_pump.h"
#include "analytics/backend_initialization.h"
#include "analytics/first_open_at_app_version_logger.h"
#include "engine/installer.h"
#include "platform/analytics_service.h"

namespace Packs {

struct AnalyticsConfig {
    // Empty: the collector of the game's server, at its "/analytics/v1/logs".
    std::string collectorUrl;
    float batchSeconds = 5;
    float timeoutSeconds = 10;
    int spoolLimit = 2000;
    int maxLevelToCheckIsNewUser = 2;
    // Absent: the build type decides whether events are sent.
    std::optional<bool> developmentBuild;

    void Read(const nlohmann::json& section);
};

struct AnalyticsAssets {
    engine::Ref<AnalyticsPump> pump;  // made by Wire
    std::unique_ptr<platform::AnalyticsService> service;
    AnalyticController* controller = nullptr;
    FirstOpenAtAppVersionLogger* firstOpen = nullptr;
    BackendInitialization* backendInitialization = nullptr;  // made by Wire
};

class AnalyticsInstaller : public engine::Installer {
  public:
    AnalyticsConfig config;
    AnalyticsAssets assets;

    void Create(engine::Installation& installation) override;
    void Wire(engine::Installation& installation, const engine::SceneSlots& slots) override;
};

}  // namespace Packs
