#pragma once
// What the game asks of a remote configuration service: in-app defaults, a fetch of the
// served values, their activation, and typed reads of the active values. Completions arrive
// from Poll, which the game calls once a frame on its main thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

using RemoteConfigValue = std::variant<bool, std::string, std::int64_t>;
using RemoteConfigDefaults = std::map<std::string, RemoteConfigValue, std::less<>>;
// Called with an empty text on success, else with what went wrong.
using RemoteConfigDone = std::function<void(const std::string& error)>;

class RemoteConfigService {
  public:
    virtual ~RemoteConfigService() = default;

    virtual void SetDefaults(RemoteConfigDefaults defaults, RemoteConfigDone done) = 0;
    // Asks the server unless the last fetch is younger than `cacheExpiration`; zero always
    // asks.
    virtual void Fetch(std::chrono::seconds cacheExpiration, RemoteConfigDone done) = 0;
    // Makes the fetched values the active ones.
    virtual void Activate(RemoteConfigDone done) = 0;

    // The active value, else the default, else the type's empty value. A value that does not
    // read as the type gives the type's empty value and a warning; reads never throw.
    virtual std::string GetString(std::string_view key) const = 0;
    virtual std::int64_t GetLong(std::string_view key) const = 0;
    virtual bool GetBool(std::string_view key) const = 0;

    virtual void Poll() = 0;
};

}  // namespace platform
