#pragma once
// The hidden host of the leaderboard client's frame tasks. It also drives the HTTP client
// those tasks wait on: one Poll a frame, before the tasks resume.
#include <memory>

#include "engine/component.h"
#include "platform/http_client.h"

namespace Packs {

class LeaderboardManagerHelper : public engine::Component {
  public:
    // Shared when several hosts should use one connection pool; otherwise the host's own.
    std::shared_ptr<platform::HttpClient> client;

    platform::HttpClient& Client();

  protected:
    void Update() override;
};

}  // namespace Packs
