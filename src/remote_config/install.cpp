/*
 * Builds the remote configuration from the installation's settings and ties it to the board, the
 * ads and the scene. Create makes the service, the tunables and the controller, then fills the
 * controller's lists of defaults and listeners. Wire hooks these objects to the frame pump, the
 * level generator and the scene's start, which triggers the fetch; it uses what Create left in the
 * assets, so Create must run first.
 */
#include "remote_config/install.h"

#include <cmath>

#include <fmt/format.h>

#include "ads/install.h"
#include "board/install.h"
#include "core/json_read.h"
#include "engine/entity.h"
#include "flow/install.h"
#include "flow/level_generator.h"
#include "leaderboard/install.h"
#include "net/install.h"
#include "platform/data_folder.h"
#include "platform/http_remote_config_service.h"
#include "remote_config/remote_config_pump.h"
#include "screens/scene_start_actions.h"

namespace Packs {

void RemoteConfigConfig::Read(const nlohmann::json& section) {
    using core::json_read::Read;
    Read(section, "url", url);
    Read(section, "timeoutSeconds", timeoutSeconds);
    // A value that is not an object is passed over and the empty object stays, so the loop over
    // the defaults in Create has keyed items to walk.
    if (section.is_object() && section.contains("defaults") && section["defaults"].is_object())
        defaults = section["defaults"];
}

void RemoteConfigInstaller::Create(engine::Installation& installation) {
    config.Read(installation.Section("remoteConfig"));
    engine::World& world = installation.world();
    const auto& server = installation.Get<LeaderboardInstaller>().config;
    const auto& board = installation.Get<GameComponents::BoardInstaller>().config;

    platform::HttpRemoteConfigOptions options;
    // With a server url of "S" and an app name of "A", an empty setting gives
    // "S/config/values?app=A"; a url that is set is used as it stands.
    options.url =
        config.url.empty() ? server.url + "/config/values?app=" + server.appName : config.url;
    // Converted to milliseconds before truncation, so fractions of a second survive: 2.5 becomes
    // 2500 ms.
    options.timeout =
        std::chrono::milliseconds(static_cast<long long>(config.timeoutSeconds * 1000));
    options.stateFile = platform::DataFolder() / "remote_config.json";
    net::HttpService* http = installation.Get<net::NetInstaller>().assets.http;
    // The client is looked up through the http service whenever the callback runs, not captured
    // here. The http service must therefore live as long as this one may call it.
    assets.service = std::make_unique<platform::HttpRemoteConfigService>(
        std::move(options), [http]() -> platform::HttpClient& { return http->Client(); });

    auto* tunables = world.CreateAsset<RemoteBoardTunables>("RemoteBoardTunables");
    tunables->levelGenerator =
        installation.Get<GameComponents::FlowInstaller>().assets.levelGenerator;
    assets.boardTunables = tunables;

    auto* c = world.CreateAsset<RemoteConfigController>("RemoteConfigController");
    // The controller borrows the service; the assets keep ownership.
    c->service = assets.service.get();
    // The shipped board's values are the defaults: the served file only names what changes.
    c->defaultStringConfigs.push_back(
        {RemoteBoardTunables::kTrayCellMaxSpeedKey, fmt::format("{}", board.cellMaxSpeed)});
    // Seconds become whole milliseconds, rounded to the nearest: 0.25 becomes 250. The listener
    // below divides by 1000 again.
    c->defaultLongConfigs.push_back(
        {RemoteBoardTunables::kShuffleChangeMillisKey,
         static_cast<std::int64_t>(std::lround(board.shuffleChangeTime * 1000))});
    // These come after the board's entries. The controller keeps the first value of a key, so a
    // text or whole number given here cannot replace the shipped one of the same kind and key.
    for (const auto& [key, value] : config.defaults.items()) {
        if (value.is_boolean())
            c->defaultBoolConfigs.push_back({key, value.get<bool>()});
        else if (value.is_string())
            c->defaultStringConfigs.push_back({key, value.get<std::string>()});
        else if (value.is_number_integer())
            c->defaultLongConfigs.push_back({key, value.get<std::int64_t>()});
        else
            core::Log::Warning(
                "Remote config default {0} is neither a bool, a text nor a whole "
                "number; it is left out",
                key);
    }
    DataListener<std::string> speed;
    speed.key = RemoteBoardTunables::kTrayCellMaxSpeedKey;
    // The speed travels as text because it is fractional and the controller's numeric listeners
    // carry whole numbers only.
    speed.actionSetValue.AddListener(
        [tunables](std::string v) { tunables->SetTrayCellMaxSpeed(v); });
    c->stringDataListener.push_back(std::move(speed));
    DataListener<std::int64_t> shuffle;
    shuffle.key = RemoteBoardTunables::kShuffleChangeMillisKey;
    shuffle.actionSetValue.AddListener(
        [tunables](std::int64_t v) { tunables->SetShuffleChangeMillis(v); });
    c->longDataListener.push_back(std::move(shuffle));
    // The least time between two interstitials, in whole seconds.
    if (const auto* ads = installation.Find<AdsInstaller>(); ads && ads->assets.controller) {
        AdsController* adsController = ads->assets.controller;
        // Added after the configured defaults, so a value given there for the same key comes first
        // and wins. A gap of 29.6 seconds rounds to 30.
        c->defaultLongConfigs.push_back(
            {kInterstitialGapKey,
             static_cast<std::int64_t>(std::lround(ads->config.deltaTimeShowInterstitial))});
        DataListener<std::int64_t> gap;
        gap.key = kInterstitialGapKey;
        gap.actionSetValue.AddListener(
            [adsController](std::int64_t v) { adsController->SetDeltaTimeShowInterstitial(v); });
        c->longDataListener.push_back(std::move(gap));
    }
    assets.controller = c;
}

void RemoteConfigInstaller::Wire(engine::Installation& installation,
                                 const engine::SceneSlots& slots) {
    // The service completes its requests only when polled, so the pump must have it before the
    // scene's start sets off the fetch.
    engine::HiddenTaskHost::Obtain(installation.world(), assets.pump, "RemoteConfigPump")->service =
        assets.service.get();

    RemoteBoardTunables* tunables = assets.boardTunables;
    // Values fetched earlier are applied again to each newly generated map, since a new map does
    // not carry what was set on the previous one.
    if (GameComponents::LevelGenerator* generator =
            installation.Get<GameComponents::FlowInstaller>().assets.generator)
        generator->onMapGenerated.AddListener(
            [tunables, generator] { tunables->ApplyTo(generator->CurrentMap()); });

    engine::Entity* entity = installation.world().CreateEntity("RemoteConfig", slots.root);
    RemoteConfigController* controller = assets.controller;
    // Fetching waits for the scene's start, when the listeners added in Create are already in
    // place.
    entity->AddComponent<SceneStartActions>()->onStart.AddListener(
        [controller] { controller->FetchAndActive(); });
}

}  // namespace Packs
