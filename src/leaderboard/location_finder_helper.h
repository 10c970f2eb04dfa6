#pragma once
// Host of the country lookup's frame tasks, and the pump of the HTTP client they wait on.
#include <memory>

#include "engine/component.h"
#include "platform/http_client.h"

namespace Packs {

class LocationFinderHelper : public engine::Component {
  public:
    platform::HttpClient& Client();
    std::shared_ptr<platform::HttpClient> client;

  protected:
    void Update() override;
};

}  // namespace Packs
