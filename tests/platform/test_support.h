/*
 * Scoped helpers for tests: one captures log output through a sink registered with the global log,
 * the other gives a temporary directory. Both do their set-up in the constructor and undo it in
 * the destructor, and copying is deleted so that the undoing happens once.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/log.h"

namespace platform_test {

// Collects every log line while alive.
class LogCapture {
  public:
    using Entry = core::LogEntry;

    // The old enabled state is read before logging is forced on, because the destructor has to put
    // it back.
    LogCapture()
        : sink_(std::make_shared<core::MemoryLogSink>()), wasEnabled_(core::Log::Enabled()) {
        core::Log::AddSink(sink_);
        core::Log::SetEnabled(true);
    }
    ~LogCapture() {
        core::Log::RemoveSink(sink_);
        core::Log::SetEnabled(wasEnabled_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Refers to the sink's live list, so lines logged later appear in it too.
    const std::vector<Entry>& Entries() const { return sink_->entries; }
    std::size_t Count(core::LogLevel level) const {
        std::size_t n = 0;
        for (const auto& entry : sink_->entries) {
            n += entry.level == level ? 1 : 0;
        }
        return n;
    }

  private:
    std::shared_ptr<core::MemoryLogSink> sink_;
    bool wasEnabled_;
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
