#pragma once

#include <functional>
#include <string_view>

namespace platform {

enum class LogLevel { Info, Warning, Error };

// Where platform services send diagnostics. The engine installs its own sink at start-up;
// until then messages go to stderr.
using LogSink = std::function<void(LogLevel, std::string_view)>;

// Replaces the sink and returns the previous one. An empty sink restores stderr.
LogSink SetLogSink(LogSink sink);

// Writes one message to the current sink.
void Log(LogLevel level, std::string_view message);

// Level name as printed: "Info", "Warning", "Error".
std::string_view LogLevelName(LogLevel level);

}  // namespace platform
