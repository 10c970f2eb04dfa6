#pragma once
// The game's one HTTP client, for every subsystem that speaks HTTP.
#include <nlohmann/json.hpp>

#include <cstdint>

#include "engine/installer.h"
#include "net/http_service.h"

namespace net {

struct NetConfig {
    // The longest response body a request may receive (see HttpClient::maxResponseBytes).
    std::int64_t maxResponseBytes = platform::HttpClient::kDefaultMaxResponseBytes;

    void Read(const nlohmann::json& section);
};

struct NetAssets {
    HttpService* http = nullptr;
};

class NetInstaller : public engine::Installer {
  public:
    NetConfig config;
    NetAssets assets;

    void Create(engine::Installation& installation) override;
};

}  // namespace net
