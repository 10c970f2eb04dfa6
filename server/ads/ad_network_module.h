#pragma once
// A test ad network, as an SDK's test mode offers: it serves ads of the five formats (a
// headline, a body, a colour, a link, a banner height, a watch time and a reward), answers
// "no fill", errors and slow replies by a fill rate, a latency range and a seed, lets a test
// script the next outcomes of one ad unit, and records what players did with each ad.
//
//   GET  /ads/v1/fill?format=F&unit=U&device=D   200 with an ad, 204 no fill, 503 an error
//   POST /ads/v1/events   {"ad","unit","device","format","event"}   impression, click, ...
//   GET  /ads/v1/events?unit=U&device=D          {"events":[{ad,unit,device,format,event}]}
//   POST /ads/v1/script   {"unit":U,"outcomes":["fill","nofill","error","slow","showfail"]}
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "server/core/module.h"

namespace server::ads {

struct AdNetworkConfig {
    int64_t fillPercent = 100;  // share of requests answered with an ad
    int64_t errorPercent = 0;   // share of the rest answered with an error
    int64_t latencyMinMs = 0;   // every answer waits a time in this range
    int64_t latencyMaxMs = 0;
    int64_t slowMs = 3000;  // the wait of a scripted "slow" answer
    int64_t seed = 1;
    int64_t watchSeconds = 5;  // how long a rewarded ad must stay on screen
};

class AdNetworkModule : public Module {
  public:
    explicit AdNetworkModule(AdNetworkConfig config = {}) : config_(config), random_(config.seed) {}

    std::string Name() const override { return "ads"; }
    std::string Prefix() const override { return "/ads"; }
    void AddFlags(Flags& flags) override;
    std::vector<Migration> Migrations() const override;
    bool Start(ModuleContext& context, std::string& error) override;

    AdNetworkConfig& Config() { return config_; }

  private:
    enum class Outcome { Fill, NoFill, Error, Slow, ShowFail };

    void Fill(const Request& req, Response& res);
    void RecordEvent(const Request& req, Response& res);
    void ListEvents(const Request& req, Response& res);
    void Script(const Request& req, Response& res);
    // The outcome of the next request of `unit` and the time to wait before answering.
    Outcome NextOutcome(const std::string& unit, int64_t& waitMs);

    AdNetworkConfig config_;
    ModuleContext* context_ = nullptr;
    std::mutex mutex_;
    std::mt19937_64 random_;
    std::map<std::string, std::deque<Outcome>> scripts_;
    int64_t served_ = 0;
};

}  // namespace server::ads
