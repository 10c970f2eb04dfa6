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

DebugStateFile::DebugStateFile(std::string path) : path_(std::move(path)) {}

void DebugStateFile::Frame(long presented, Clock::time_point now) {
    if (presented == presented_)
        return;
    presented_ = presented;
    seconds_ = std::chrono::duration<double>(now.time_since_epoch()).count();
    cpuSeconds_ = ProcessCpuSeconds();
}

bool DebugStateFile::Answer(long long ask, const std::function<std::string()>& describe) {
    const std::string state = describe();
    // The frame number leads, the counters follow it.
    std::size_t comma = state.find(',');
    if (comma == std::string::npos)
        comma = state.size() - 1;
    char counters[160];
    std::snprintf(counters, sizeof counters,
                  ",\"answer\":%lld,\"presented\":%ld,\"seconds\":%.6f,\"cpuSeconds\":%.6f", ask,
                  presented_ < 0 ? 0 : presented_, seconds_, cpuSeconds_);
    std::string text;
    text.reserve(state.size() + sizeof counters + 1);
    text.append(state, 0, comma).append(counters).append(state, comma).append("\n");
    if (!Replace(path_, text)) {
        core::Log::Warning("Cannot write the debug state {0}", path_);
        return false;
    }
    ++written_;
    return true;
}

}  // namespace app
