/*
 * Builds the analytics service, its controller and the new-user check from the "analytics"
 * section, then connects them to the scene. Create fills the assets that Wire reads, so it has to
 * run first. It also takes values from the leaderboard, net and flow installers, whose config and
 * assets must be filled by then. Once wired, a won level or a leaderboard button calls the
 * controller, which holds the same service as the pump and the start-up component.
 */
#include "analytics/install.h"

#include <chrono>

#include "analytics/analytics_pump.h"
#include "core/json_read.h"
#include "engine/entity.h"
#include "flow/install.h"
#include "leaderboard/install.h"
#include "net/install.h"
#include "platform/app_info.h"
#include "platform/data_folder.h"
#include "platform/device_info.h"
#include "platform/otlp_analytics_service.h"
#include "platform/preference_store.h"

namespace Packs {

void AnalyticsConfig::Read(const nlohmann::json& section) {
    using core::json_read::Read;
    Read(section, "collectorUrl", collectorUrl);
    Read(section, "batchSeconds", batchSeconds);
    Read(section, "timeoutSeconds", timeoutSeconds);
    Read(section, "spoolLimit", spoolLimit);
    Read(section, "maxLevelToCheckIsNewUser", maxLevelToCheckIsNewUser);
    // Only a real JSON boolean is taken. A missing key, a number or a string leaves the optional
    // empty, which keeps "not configured" apart from false.
    if (section.is_object() && section.contains("developmentBuild") &&
        section["developmentBuild"].is_boolean())
        developmentBuild = section["developmentBuild"].get<bool>();
}

namespace {

// The cast drops any fraction of a millisecond: 0.25 s gives 250 ms.
std::chrono::milliseconds Millis(float seconds) {
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

}  // namespace

void AnalyticsInstaller::Create(engine::Installation& installation) {
    config.Read(installation.Section("analytics"));
    if (config.developmentBuild)
        platform::SetDevelopmentBuild(*config.developmentBuild);
    engine::World& world = installation.world();
    const auto& server = installation.Get<LeaderboardInstaller>().config;

    platform::OtlpAnalyticsOptions options;
    options.endpoint =
        config.collectorUrl.empty() ? server.url + "/analytics/v1/logs" : config.collectorUrl;
    options.batchInterval = Millis(config.batchSeconds);
    options.timeout = Millis(config.timeoutSeconds);
    // Raised to at least 1 before the cast, because a negative int would become a huge size_t: -5
    // gives 1.
    options.spoolLimit = static_cast<std::size_t>(std::max(1, config.spoolLimit));
    options.spoolFile = platform::DataFolder() / "analytics-spool.jsonl";
    options.scopeVersion = std::string(platform::AppVersion());
    const platform::DeviceInfo device(platform::PreferenceStore::Shared());
    options.resource = {
        {"service.name", server.appName},
        {"service.version", std::string(platform::AppVersion())},
        {"device.id", device.DeviceUniqueIdentifier()},
        {"device.model.identifier", platform::DeviceInfo::DeviceModel()},
        {"os.type", "linux"},
        {"os.description", platform::DeviceInfo::OperatingSystem()},
    };
    net::HttpService* http = installation.Get<net::NetInstaller>().assets.http;
    // The service gets a callback instead of a client, so the client is looked up whenever the
    // service asks for it. The captured HttpService has to stay alive as long as the service may
    // call it.
    assets.service = std::make_unique<platform::OtlpAnalyticsService>(
        std::move(options), [http]() -> platform::HttpClient& { return http->Client(); });

    assets.controller = world.CreateAsset<AnalyticController>("AnalyticController");
    // A plain pointer: the service is owned by the unique_ptr in assets, so the controller must
    // not use it after that is reset.
    assets.controller->service = assets.service.get();
    assets.firstOpen =
        world.CreateAsset<FirstOpenAtAppVersionLogger>("FirstOpenAtAppVersionLogger");
    assets.firstOpen->levelIndex =
        installation.Get<GameComponents::FlowInstaller>().assets.levelIndex;
    assets.firstOpen->maxLevelToCheckIsNewUser = config.maxLevelToCheckIsNewUser;
    assets.firstOpen->analyticController = assets.controller;
}

void AnalyticsInstaller::Wire(engine::Installation& installation, const engine::SceneSlots& slots) {
    engine::HiddenTaskHost::Obtain(installation.world(), assets.pump, "AnalyticsPump")->service =
        assets.service.get();

    engine::Entity* entity = installation.world().CreateEntity("BackendInitialization", slots.root);
    assets.backendInitialization = entity->AddComponent<BackendInitialization>();
    assets.backendInitialization->service = assets.service.get();
    // Local copies let the listeners below capture the pointers by value instead of holding on to
    // the installer.
    AnalyticController* controller = assets.controller;
    FirstOpenAtAppVersionLogger* firstOpen = assets.firstOpen;
    // Setup is listed ahead of CheckAndLog, which may log its event through that controller.
    assets.backendInitialization->onInitialized = {[controller] { controller->Setup(); },
                                                   [firstOpen] { firstOpen->CheckAndLog(); }};

    // The generator and both buttons may be null; the events of a missing one are simply not
    // connected.
    const auto& flow = installation.Get<GameComponents::FlowInstaller>().assets;
    if (GameComponents::LevelGenerator* generator = flow.generator)
        generator->onWin.AddListener(
            [controller](int level) { controller->LogPassedLevel(level); });
    // Which way players find the leaderboard.
    if (flow.rankAreaButton)
        flow.rankAreaButton->onClick.AddListener(
            [controller] { controller->ClickShowLeaderboardInTopArea(); });
    if (flow.leaderboardButton)
        flow.leaderboardButton->onClick.AddListener(
            [controller] { controller->ClickShowLeaderboardInPopupResult(); });
}

}  // namespace Packs
