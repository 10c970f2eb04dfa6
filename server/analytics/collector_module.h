#pragma once
// An analytics collector that speaks the OpenTelemetry logs wire format (OTLP/HTTP with the
// JSON encoding) and nothing more, so a standard collector can take its place. Each log
// record is one event: its body is the event's name, its attributes the parameters, its
// resource's attributes who sent it. Every event becomes one JSON line of a file; tests read
// them back by name and device.
//
//   POST /analytics/v1/logs    an ExportLogsServiceRequest; answers {"partialSuccess":{...}}
//   GET  /analytics/v1/events?name=N&device=D&limit=L   {"events":[line, ...]} oldest first
//
// Device identifiers are also the game's login, so they are kept as keyed hashes only; a
// query names the device as the game knows it.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "server/core/module.h"

namespace server::analytics {

struct CollectorConfig {
    // The JSON lines; empty: beside the database, as <database>.analytics.jsonl.
    std::string eventsFile;
};

class CollectorModule : public Module {
  public:
    explicit CollectorModule(CollectorConfig config = {}) : config_(std::move(config)) {}

    std::string Name() const override { return "analytics"; }
    std::string Prefix() const override { return "/analytics"; }
    void AddFlags(Flags& flags) override;
    std::vector<Migration> Migrations() const override { return {}; }
    bool Start(ModuleContext& context, std::string& error) override;

    CollectorConfig& Config() { return config_; }
    // Where the events go once started.
    const std::string& EventsFile() const { return file_; }

  private:
    void Export(const Request& req, Response& res);
    void ListEvents(const Request& req, Response& res);

    CollectorConfig config_;
    ModuleContext* context_ = nullptr;
    std::string file_;
    std::mutex mutex_;
    std::vector<std::string> memory_;  // without a file
};

}  // namespace server::analytics
