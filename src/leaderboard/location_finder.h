#pragma once
// Finds the player's country from the device's IP address through a geolocation service.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/task.h"
#include "engine/world.h"
#include "leaderboard/location_finder_helper.h"
#include "net/http_service.h"

namespace Packs {

class LocationFinder : public engine::Asset {
  public:
    std::string urlGet = "http://ip-api.com/json";
    std::int32_t timeOut = 0;  // seconds; 0 waits for ever
    // The game's HTTP client; when unset, the finder makes a client of its own.
    net::HttpService* http = nullptr;

    // Answers through `result` once the lookup ended: the service's "country", or on a failed
    // request the English name of the device's region. A reply that is not a JSON object
    // gives no answer.
    engine::TaskHandle GetCountry(std::function<void(std::string)> result);

    LocationFinderHelper* Helper();

  private:
    engine::Task IeGetCountry(std::string url, std::shared_ptr<platform::HttpOperation> operation,
                              std::function<void(std::string)> result);

    engine::Ref<LocationFinderHelper> _helper;
};

}  // namespace Packs
