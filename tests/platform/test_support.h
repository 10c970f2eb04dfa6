#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/log.h"

namespace platform_test {

// Collects every platform log line while alive.
class LogCapture {
  public:
    struct Entry {
        platform::LogLevel level;
        std::string message;
    };

    LogCapture() {
        previous_ = platform::SetLogSink([this](platform::LogLevel level, std::string_view text) {
            entries_.push_back({level, std::string(text)});
        });
    }
    ~LogCapture() { platform::SetLogSink(std::move(previous_)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& Entries() const { return entries_; }
    std::size_t Count(platform::LogLevel level) const {
        std::size_t n = 0;
        for (const auto& entry : entries_) {
            n += entry.level == level ? 1 : 0;
        }
        return n;
    }

  private:
    platform::LogSink previous_;
    std::vector<Entry> entries_;
};

// A fresh folder removed with everything in it at the end.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::vector<std::string> FileNames() const;

  private:
    std::filesystem::path path_;
};

}  // namespace platform_test
