/*
 * Turns each accepted message into one entry and hands it to the registered sinks in turn. The
 * switch, the sink list and the mutex live in a single state object shared by Log's static
 * methods. Write tests the switch first and then holds the mutex while it delivers, so lines from
 * several threads come out one after another. The memory sink's queries scan its stored entries
 * without taking that mutex.
 */
#include "core/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace core {

namespace {
struct LogState {
    // Lines may come from other threads (an SDK's callbacks); sinks see one line at a time.
    // Recursive, since a sink may add or remove sinks while writing.
    std::recursive_mutex mutex;
    std::atomic<bool> enabled{true};
    std::vector<std::shared_ptr<LogSink>> sinks;
};
// Built on first use, so logging also works from another file's static initialisers.
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

const char* EnumName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "Info";
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::Error:
            return "Error";
    }
    return "?";
}

void ConsoleLogSink::Write(const LogEntry& entry) {
    // Relies on the enumerators' order: with a minimum of Warning, Info is dropped while Warning
    // and Error pass.
    if (entry.level < minimum_)
        return;
    std::fprintf(stderr, "[%s] %s\n", EnumName(entry.level), entry.message.c_str());
}

bool MemoryLogSink::Contains(std::string_view message) const {
    return Count(message) > 0;
}

bool MemoryLogSink::Contains(LogLevel level, std::string_view message) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const LogEntry& e) { return e.level == level && e.message == message; });
}

int MemoryLogSink::Count(std::string_view message) const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [&](const LogEntry& e) { return e.message == message; }));
}

std::vector<std::string> MemoryLogSink::Messages() const {
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e.message);
    return out;
}

void Log::SetEnabled(bool enabled) {
    State().enabled = enabled;
}
bool Log::Enabled() {
    return State().enabled;
}
void Log::AddSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(State().mutex);
    State().sinks.push_back(std::move(sink));
}
void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard lock(State().mutex);
    auto& sinks = State().sinks;
    // Removes every copy of the pointer, so a sink added twice goes in one call; an unknown sink
    // changes nothing.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}
void Log::ClearSinks() {
    std::lock_guard lock(State().mutex);
    State().sinks.clear();
}

void Log::Write(LogLevel level, std::string message, const void* context) {
    if (!Enabled())
        return;
    LogEntry entry{level, std::move(message), context};
    std::lock_guard lock(State().mutex);
    // A sink may add or remove sinks while writing.
    auto sinks = State().sinks;
    // Looping over the copy keeps the iterators valid when the list changes. Its shared pointers
    // also keep a sink removed midway alive, and that sink still gets this entry.
    for (auto& sink : sinks)
        sink->Write(entry);
}

}  // namespace core
