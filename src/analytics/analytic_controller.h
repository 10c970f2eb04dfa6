#pragma once
// The one place through which the game reports events and user properties. Every event is
// mirrored into the log; it reaches the analytics service only in a release build, once
// `Setup` has run.
#include <string>
#include <utility>
#include <vector>

#include "engine/world.h"
#include "platform/analytics_service.h"

namespace Packs {

class AnalyticController : public engine::Asset {
  public:
    static constexpr const char* ParamLocalTime = "local_time";

    platform::AnalyticsService* service = nullptr;

    bool Initialized = false;
    // A development build never sends.
    bool EnableLog() const;

    void Setup();

    void LogEvent(const std::string& eventName);
    void LogEvent(const std::string& eventName,
                  const std::vector<std::pair<std::string, std::string>>& parameters);
    void LogEvent(const std::string& eventName,
                  const std::vector<std::pair<std::string, int>>& parameters);
    void LogEvent(const std::string& eventName, const std::string& paramName,
                  const std::string& paramValue);
    void LogEvent(const std::string& eventName, const std::string& paramName, int paramValue);
    void SetUserProperty(const std::string& keyName, const std::string& property);

    void LogShare();
    void LogOpenRateLink();
    void LogPassedLevel(int levelIndex);
    void ClickShowLeaderboardInTopArea();
    void ClickShowLeaderboardInPopupResult();

  private:
    static void DebugLogEvent(const std::string& eventName,
                              const std::vector<std::pair<std::string, std::string>>& pairs);
};

}  // namespace Packs
