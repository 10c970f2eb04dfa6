/*
 * Sends each message to one process-wide sink, which starts as the stderr writer and can be
 * swapped at run time. An empty sink is never stored, so Log can call the current one without a
 * check.
 */
#include "platform/log.h"

#include <cstdio>
#include <utility>

namespace platform {
namespace {

void WriteToStderr(LogLevel level, std::string_view message) {
    const std::string_view name = LogLevelName(level);
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(name.size()), name.data(),
                 static_cast<int>(message.size()), message.data());
}

LogSink& CurrentSink() {
    // Built on first use, so messages logged while other globals are being constructed already
    // find a sink.
    static LogSink sink = WriteToStderr;
    return sink;
}

}  // namespace

LogSink SetLogSink(LogSink sink) {
    if (!sink) {
        sink = WriteToStderr;
    }
    return std::exchange(CurrentSink(), std::move(sink));
}

void Log(LogLevel level, std::string_view message) {
    CurrentSink()(level, message);
}

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "Info";
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::Error:
            return "Error";
    }
    return "Unknown";
}

}  // namespace platform
