#pragma once
// Remote configuration: serves each application's values from a JSON file named by a flag,
// {"<app>": {"<key>": value, ...}, ...}, read again whenever the file changes, so tuning
// changes while the game runs. Each answer carries an ETag of the app's values; a request
// whose If-None-Match names it gets 304 and no body.
//
//   GET /config/values?app=A   {"app":A,"values":{...}}   (an app the file does not name: {})
//
// A change that leaves the file unreadable keeps the last good values and says so in the log.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/core/module.h"

namespace server::remote_config {

struct ConfigValuesConfig {
    // Empty: every app gets no values, and the game its defaults.
    std::string valuesFile;
};

class ConfigModule : public Module {
  public:
    explicit ConfigModule(ConfigValuesConfig config = {}) : config_(std::move(config)) {}

    std::string Name() const override { return "config"; }
    std::string Prefix() const override { return "/config"; }
    void AddFlags(Flags& flags) override;
    std::vector<Migration> Migrations() const override { return {}; }
    bool Start(ModuleContext& context, std::string& error) override;

    ConfigValuesConfig& Config() { return config_; }

  private:
    struct Stamp {
        std::int64_t mtimeNanos = -1;
        std::int64_t size = -1;
        std::uint64_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    void Values(const Request& req, Response& res);
    // Reads the file again when it changed since the last look; under mutex_.
    void Refresh();
    bool Read(std::string& error);

    ConfigValuesConfig config_;
    ModuleContext* context_ = nullptr;
    std::mutex mutex_;
    Stamp stamp_;
    nlohmann::json apps_ = nlohmann::json::object();
};

}  // namespace server::remote_config
