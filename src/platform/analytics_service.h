#pragma once
// What the game asks of an analytics service: a start-up check, events with parameters, user
// properties. Completions arrive from Poll, which the game calls once a frame on its main
// thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

enum class AnalyticsDependencyStatus {
    Available,
    // The collector's address is not an http or https URL.
    UnavailableInvalidEndpoint,
    // The folder that keeps unsent events cannot be made or written.
    UnavailableSpoolFolder,
};
const char* EnumName(AnalyticsDependencyStatus status);

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, std::int64_t> value;
};

class AnalyticsService {
  public:
    virtual ~AnalyticsService() = default;

    // Completes from a later Poll with whether the service can be used.
    virtual void CheckDependencies(std::function<void(AnalyticsDependencyStatus)> done) = 0;
    virtual void LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
    // The name under which the service counts an application start.
    virtual std::string_view AppOpenEventName() const = 0;

    // Once a frame: completions and timed work.
    virtual void Poll() = 0;
    // The application goes to the background: whatever waits goes out now.
    virtual void OnPause() = 0;
};

}  // namespace platform
