#pragma once
// Remote configuration: the controller that fetches and hands out the served values, the
// device's service that fetches them from the game's server, and the board's tunables that
// listen to them. The fetch starts with the game scene.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "engine/installer.h"
#include "platform/remote_config_service.h"
#include "remote_config/remote_board_tunables.h"
#include "remote_config/remote_config_controller.h"
#include "remote_config/remote_config_pump.h"

namespace Packs {

struct RemoteConfigConfig {
    // Empty: the game's server, at "/config/values?app=<app name>".
    std::string url;
    float timeoutSeconds = 10;
    // Further in-app defaults, by the kind of their JSON value (bool, text, whole number).
    nlohmann::json defaults = nlohmann::json::object();

    void Read(const nlohmann::json& section);
};

struct RemoteConfigAssets {
    engine::Ref<RemoteConfigPump> pump;  // made by Wire
    std::unique_ptr<platform::RemoteConfigService> service;
    RemoteConfigController* controller = nullptr;
    RemoteBoardTunables* boardTunables = nullptr;
};

class RemoteConfigInstaller : public engine::Installer {
  public:
    static constexpr const char* kInterstitialGapKey = "deltaTimeShowInterstitial";

    RemoteConfigConfig config;
    RemoteConfigAssets assets;

    void Create(engine::Installation& installation) override;
    void Wire(engine::Installation& installation, const engine::SceneSlots& slots) override;
};

}  // namespace Packs
