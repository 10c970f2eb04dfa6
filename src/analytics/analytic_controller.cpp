/*
 * Writes every event and user property to the log, then passes it to the analytics service if
 * EnableLog allows it and a service is set. Three LogEvent overloads do the sending, for a bare
 * name, text pairs and integer pairs; the single-parameter forms wrap their value in a vector, and
 * the named helpers supply the event name. Setup has to run before anything is sent, since it sets
 * the flag that EnableLog reads.
 */
#include "analytics/analytic_controller.h"

#include <fmt/format.h>

#include "core/log.h"
#include "platform/app_info.h"
#include "platform/wall_clock.h"

namespace Packs {

bool AnalyticController::EnableLog() const {
    return !platform::IsDevelopmentBuild() && Initialized;
}

void AnalyticController::Setup() {
    core::Log::Info("AnalyticController Initializing!");
    // Set before the app-open event below, which would otherwise reach the log but not the
    // service.
    Initialized = true;
    // The service chooses the name of this event; the literal is used without a service, when only
    // the log sees it.
    const std::string appOpen = service ? std::string(service->AppOpenEventName()) : "app_open";
    LogEvent(appOpen,
             std::vector<std::pair<std::string, std::string>>{
                 {ParamLocalTime, platform::FormatDateTime(platform::WallClock::LocalTicks())},
                 {"app_version_name", std::string(platform::AppVersion())}});
    core::Log::Info("AnalyticController Initialized!");
}

void AnalyticController::DebugLogEvent(
    const std::string& eventName, const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string line = "[Analytics] EventName:" + eventName;
    if (!pairs.empty()) {
        line += " => ";
        // Each pair ends its own line, so event "x" with a=1 and b=2 logs "[Analytics] EventName:x
        // => (a, 1)" and then "(b, 2)" on the next line.
        for (const auto& [name, value] : pairs)
            line += "(" + name + ", " + value + ")\n";
    }
    // Passed as an argument and not as the format, so braces inside a name or value are not taken
    // for placeholders.
    core::Log::Info("{0}", line);
}

void AnalyticController::LogEvent(const std::string& eventName) {
    DebugLogEvent(eventName, {});
    if (EnableLog() && service)
        service->LogEvent(eventName, {});
}

void AnalyticController::LogEvent(
    const std::string& eventName,
    const std::vector<std::pair<std::string, std::string>>& parameters) {
    DebugLogEvent(eventName, parameters);
    if (!EnableLog() || !service)
        return;
    std::vector<platform::AnalyticsParameter> sent;
    for (const auto& [name, value] : parameters)
        sent.push_back({name, value});
    service->LogEvent(eventName, std::move(sent));
}

void AnalyticController::LogEvent(const std::string& eventName,
                                  const std::vector<std::pair<std::string, int>>& parameters) {
    // The text copy is for the log alone; the service receives the values as 64-bit integers, so
    // they stay numbers there.
    std::vector<std::pair<std::string, std::string>> written;
    for (const auto& [name, value] : parameters)
        written.emplace_back(name, std::to_string(value));
    DebugLogEvent(eventName, written);
    if (!EnableLog() || !service)
        return;
    std::vector<platform::AnalyticsParameter> sent;
    for (const auto& [name, value] : parameters)
        sent.push_back({name, static_cast<std::int64_t>(value)});
    service->LogEvent(eventName, std::move(sent));
}

void AnalyticController::LogEvent(const std::string& eventName, const std::string& paramName,
                                  const std::string& paramValue) {
    LogEvent(eventName, std::vector<std::pair<std::string, std::string>>{{paramName, paramValue}});
}

void AnalyticController::LogEvent(const std::string& eventName, const std::string& paramName,
                                  int paramValue) {
    LogEvent(eventName, std::vector<std::pair<std::string, int>>{{paramName, paramValue}});
}

void AnalyticController::SetUserProperty(const std::string& keyName, const std::string& property) {
    // Borrows the event log's layout: property "lang" set to "en" logs "[Analytics]
    // EventName:[SetProperty] => ([Property]lang, en)".
    DebugLogEvent("[SetProperty]", {{"[Property]" + keyName, property}});
    if (EnableLog() && service)
        service->SetUserProperty(keyName, property);
}

void AnalyticController::LogShare() {
    LogEvent("share");
}

void AnalyticController::LogOpenRateLink() {
    LogEvent("open_rate_link");
}

void AnalyticController::LogPassedLevel(int levelIndex) {
    // The index is part of the name and not a parameter: 7 gives "passed_level_7", a separate
    // event for each level.
    LogEvent(fmt::format("passed_level_{0}", levelIndex));
}

void AnalyticController::ClickShowLeaderboardInTopArea() {
    LogEvent("show_leaderboard_in_gameplay");
}

void AnalyticController::ClickShowLeaderboardInPopupResult() {
    LogEvent("show_leaderboard_in_popup_result");
}

}  // namespace Packs
