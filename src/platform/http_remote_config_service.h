#pragma once
// The desktop's remote configuration: values served as JSON over HTTP (GET, answered with
// {"values": {key: value, ...}} and an ETag), activated into a file in the data folder so the
// next start begins from the last activated values.
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/http_client.h"
#include "platform/remote_config_service.h"

namespace platform {

struct HttpRemoteConfigOptions {
    // Where the values are served, "http://127.0.0.1:8787/config/values?app=tiletrio".
    std::string url;
    // A fetch that takes longer completes as a failure.
    std::chrono::milliseconds timeout{10000};
    // The activated values; none means they last for the run only.
    std::filesystem::path stateFile;
};

class HttpRemoteConfigService : public RemoteConfigService {
  public:
    HttpRemoteConfigService(HttpRemoteConfigOptions options, std::function<HttpClient&()> client);

    void SetDefaults(RemoteConfigDefaults defaults, RemoteConfigDone done) override;
    void Fetch(std::chrono::seconds cacheExpiration, RemoteConfigDone done) override;
    void Activate(RemoteConfigDone done) override;
    std::string GetString(std::string_view key) const override;
    std::int64_t GetLong(std::string_view key) const override;
    bool GetBool(std::string_view key) const override;
    void Poll() override;

    // The tag of the active values as the server gave it; empty before any activation.
    const std::string& ActiveTag() const { return active_.etag; }

  private:
    struct Values {
        nlohmann::json values = nlohmann::json::object();
        std::string etag;
    };
    // The value a read starts from: active, else default, else none.
    std::optional<nlohmann::json> Lookup(std::string_view key) const;
    void FinishFetch();
    void Complete(RemoteConfigDone done, std::string error);
    void Load();

    HttpRemoteConfigOptions options_;
    std::function<HttpClient&()> client_;
    RemoteConfigDefaults defaults_;
    Values active_;
    std::optional<Values> fetched_;
    std::optional<std::chrono::steady_clock::time_point> lastFetch_;
    std::shared_ptr<HttpOperation> fetch_;
    std::vector<RemoteConfigDone> fetchWaiters_;
    std::vector<std::pair<RemoteConfigDone, std::string>> completions_;
};

}  // namespace platform
