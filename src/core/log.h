#pragma once
// One log for the whole game and its platform layer: three levels, one global switch,
// pluggable sinks.
// Arguments are formatted the way the game's messages expect: booleans as
// True/False and enumerations by name (through an `EnumName` overload found by ADL).
#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace core {

enum class LogLevel { Info, Warning, Error };
const char* EnumName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string message;
    const void* context = nullptr;
};

class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

// Writes to stderr: "[Info] message", from `minimum` up.
class ConsoleLogSink : public LogSink {
  public:
    explicit ConsoleLogSink(LogLevel minimum = LogLevel::Info) : minimum_(minimum) {}
    void Write(const LogEntry& entry) override;

  private:
    LogLevel minimum_;
};

// Keeps every entry; tests read what the game said.
class MemoryLogSink : public LogSink {
  public:
    void Write(const LogEntry& entry) override { entries.push_back(entry); }
    bool Contains(std::string_view message) const;
    bool Contains(LogLevel level, std::string_view message) const;
    int Count(std::string_view message) const;
    std::vector<std::string> Messages() const;
    void Clear() { entries.clear(); }
    std::vector<LogEntry> entries;
};

namespace detail {
template <class T>
auto LogArg(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return std::string_view(v ? "True" : "False");
    } else if constexpr (std::is_enum_v<T>) {
        return std::string_view(EnumName(v));
    } else {
        return std::cref(v);
    }
}
template <class T>
const auto& Unwrap(const T& v) {
    return v;
}
template <class T>
const T& Unwrap(const std::reference_wrapper<const T>& v) {
    return v.get();
}
}  // namespace detail

class Log {
  public:
    static void SetEnabled(bool enabled);
    static bool Enabled();
    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    static void ClearSinks();

    static void Write(LogLevel level, std::string message, const void* context = nullptr);

    template <class... A>
    static void Info(std::string_view format, const A&... args) {
        Format(LogLevel::Info, nullptr, format, args...);
    }
    template <class... A>
    static void Warning(std::string_view format, const A&... args) {
        Format(LogLevel::Warning, nullptr, format, args...);
    }
    template <class... A>
    static void Error(std::string_view format, const A&... args) {
        Format(LogLevel::Error, nullptr, format, args...);
    }
    // The same, with an object attached to the entry as its context.
    template <class... A>
    static void ErrorWithContext(const void* context, std::string_view format, const A&... args) {
        Format(LogLevel::Error, context, format, args...);
    }

    // Formats like the log does, for texts shown on screen.
    template <class... A>
    static std::string Text(std::string_view format, const A&... args) {
        if constexpr (sizeof...(A) == 0) {
            return std::string(format);
        } else {
            auto converted = std::make_tuple(detail::LogArg(args)...);
            return std::apply(
                [&](const auto&... c) {
                    return fmt::vformat(format, fmt::make_format_args(detail::Unwrap(c)...));
                },
                converted);
        }
    }

  private:
    template <class... A>
    static void Format(LogLevel level, const void* context, std::string_view format,
                       const A&... args) {
        if (!Enabled())
            return;
        Write(level, Text(format, args...), context);
    }
};

}  // namespace core
