#pragma once
// The game's one HTTP client, for every subsystem that speaks HTTP.
#include "engine/installer.h"
#include "net/http_service.h"

namespace net {

struct NetAssets {
    HttpService* http = nullptr;
};

class NetInstaller : public engine::Installer {
  public:
    NetAssets assets;

    void Create(engine::Installation& installation) override;
};

}  // namespace net
