#pragma once
// The desktop's analytics service: events go in batches to an OpenTelemetry logs collector
// over OTLP/HTTP (JSON). A batch leaves every few seconds, when the application goes to the
// background and when it quits. Events the collector has not taken are kept in a spool file
// in the data folder, bounded, and sent first at the next chance, also after a restart.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/analytics_service.h"
#include "platform/http_client.h"
#include "platform/otlp_logs.h"

namespace platform {

struct OtlpAnalyticsOptions {
    // The collector's logs address, "http://127.0.0.1:4318/v1/logs" for a standard collector.
    std::string endpoint;
    std::chrono::milliseconds batchInterval{5000};
    // While the collector stays away, each failed batch doubles the wait for the next one,
    // up to this; an answer brings it back to the batch interval.
    std::chrono::milliseconds longestRetryWait{300000};
    std::chrono::milliseconds timeout{10000};
    // How long quitting waits for the last batch before spooling it.
    std::chrono::milliseconds quitWait{1500};
    // Events per request; a collector that finds a request too large gets smaller ones.
    std::size_t maxBatch = 100;
    // Events kept while the collector is away; the oldest go first beyond it.
    std::size_t spoolLimit = 2000;
    std::filesystem::path spoolFile;
    // Who sends: service name and version, device, system. User properties join these.
    std::vector<AnalyticsParameter> resource;
    std::string scopeName = "tiletrio.analytics";
    std::string scopeVersion;
};

class OtlpAnalyticsService : public AnalyticsService {
  public:
    // `client` gives the game's HTTP client when a batch leaves; it is pumped elsewhere.
    OtlpAnalyticsService(OtlpAnalyticsOptions options, std::function<HttpClient&()> client);
    // Quitting: the last batch, then the spool for whatever the collector did not take.
    ~OtlpAnalyticsService() override;

    void CheckDependencies(std::function<void(AnalyticsDependencyStatus)> done) override;
    void LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    std::string_view AppOpenEventName() const override { return "app_open"; }
    void Poll() override;
    void OnPause() override;

    // Events not yet taken by the collector, a batch in flight included.
    std::size_t PendingCount() const { return pending_.size(); }
    bool Sending() const { return inFlight_ != nullptr; }

    static constexpr const char* kUserPropertyPrefix = "user.";

  private:
    void SendBatch();
    void FinishBatch();
    void Append(otlp::PendingRecord record);
    void WriteSpool();
    void LoadSpool();
    AnalyticsDependencyStatus Check() const;

    OtlpAnalyticsOptions options_;
    std::function<HttpClient&()> client_;
    std::deque<otlp::PendingRecord> pending_;
    otlp::Json resource_;
    std::vector<std::function<void(AnalyticsDependencyStatus)>> checks_;
    std::shared_ptr<HttpOperation> inFlight_;
    std::size_t inFlightCount_ = 0;
    std::chrono::steady_clock::time_point lastBatch_;
    std::chrono::milliseconds wait_;  // from the last batch to the next
    bool spoolDirty_ = false;
    std::size_t dropped_ = 0;
    std::size_t batchLimit_ = SIZE_MAX;
};

}  // namespace platform
