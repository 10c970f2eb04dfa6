#include "app/debug_state_file.h"

#include <time.h>

#include <cstdio>
#include <fstream>
#include <utility>

#include "core/log.h"

namespace app {

namespace {

double ProcessCpuSeconds() {
    timespec t{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0)
        return 0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A reader sees the old file or the new one, never half of one. Nothing here needs to
// outlive a crash, so there is no waiting for the disk.
bool Replace(const std::string& path, const std::string& text) {
    const std::string temp = path + ".writing";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

DebugStateFile::DebugStateFile(std::string path, Clock::duration interval)
    : path_(std::move(path)), interval_(interval) {}

void DebugStateFile::Frame(long presented, Clock::time_point now,
                           const std::function<std::string()>& describe) {
    const bool presentedNow = lastPresented_ >= 0 && presented != lastPresented_;
    lastPresented_ = presented;
    presentedSinceDescribed_ = presentedSinceDescribed_ || presentedNow;
    const bool due = !describedOnce_ || now - lastDescribed_ >= interval_ ||
                     (!presentedNow && presentedSinceDescribed_);
    if (!due)
        return;
    describedOnce_ = true;
    lastDescribed_ = now;
    presentedSinceDescribed_ = false;
    ++described_;
    const std::string state = describe();
    // The frame number leads; a new one alone is not worth a write.
    std::size_t comma = state.find(',');
    if (comma == std::string::npos)
        comma = state.size() - 1;
    const std::string_view head(state.data(), comma);
    std::string body = state.substr(comma);
    if (written_ > 0 && body == lastBody_ && presented == lastWrittenPresented_)
        return;
    const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    char counters[128];
    std::snprintf(counters, sizeof counters,
                  ",\"presented\":%ld,\"seconds\":%.6f,\"cpuSeconds\":%.6f", presented, seconds,
                  ProcessCpuSeconds());
    std::string text;
    text.reserve(state.size() + sizeof counters + 1);
    text.append(head).append(counters).append(body).append("\n");
    if (!Replace(path_, text)) {
        core::Log::Warning("Cannot write the debug state {0}", path_);
        return;
    }
    lastBody_ = std::move(body);
    lastWrittenPresented_ = presented;
    ++written_;
}

}  // namespace app
