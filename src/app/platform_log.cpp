/*
 * Installs a sink on the platform log that passes each message to the engine's log, keeping errors
 * and warnings at their level and writing any other level as Info.
 */
#include "app/platform_log.h"

#include <string>

#include "engine/log.h"
#include "platform/log.h"

namespace app {

void RoutePlatformLogToGameLog() {
    platform::SetLogSink([](platform::LogLevel level, std::string_view message) {
        engine::LogLevel to = level == platform::LogLevel::Error     ? engine::LogLevel::Error
                              : level == platform::LogLevel::Warning ? engine::LogLevel::Warning
                                                                     : engine::LogLevel::Info;
        engine::Log::Write(to, std::string(message));
    });
}

}  // namespace app
