/*
 * Holds the process-wide vibrator pointer and steps vibration patterns through time. A pattern
 * goes through CorrectVibrationPattern before a VibrationPattern is built from it, because Due
 * relies on durations that are not negative and on a loop that takes some time. Repeated calls of
 * Due with a rising clock then hand out the pulses.
 */
#include "platform/vibrator.h"

#include <algorithm>
#include <numeric>

namespace platform {

namespace {
Vibrator* g_vibrator = nullptr;
// After a stall (a debugger, a suspended process) vibrations long over are not played late.
constexpr std::int64_t kStaleMs = 1000;
}  // namespace

Vibrator* CurrentVibrator() {
    return g_vibrator;
}

void SetVibrator(Vibrator* vibrator) {
    g_vibrator = vibrator;
}

bool CorrectVibrationPattern(std::vector<std::int64_t>& pattern, int& repeat) {
    bool changed = false;
    for (std::int64_t& d : pattern) {
        if (d < 0) {
            d = 0;
            changed = true;
        }
    }
    // This check comes before the sum below, which starts at begin() + repeat and needs an index
    // inside the pattern. An empty pattern turns repeat 0 into -1 here.
    if (repeat < -1 || repeat >= static_cast<int>(pattern.size())) {
        repeat = -1;
        changed = true;
    }
    if (repeat >= 0 &&
        std::accumulate(pattern.begin() + repeat, pattern.end(), std::int64_t{0}) == 0) {
        repeat = -1;
        changed = true;
    }
    return changed;
}

VibrationPattern::VibrationPattern(std::vector<std::int64_t> pattern, int repeat,
                                   std::int64_t startMs)
    : pattern_(std::move(pattern)),
      repeat_(repeat),
      segmentStart_(startMs),
      pulsedUntil_(startMs) {}

std::vector<VibrationPattern::Pulse> VibrationPattern::Due(std::int64_t nowMs,
                                                           std::int64_t maxPulseMs) {
    std::vector<Pulse> out;
    maxPulseMs = std::max<std::int64_t>(1, maxPulseMs);
    while (!Ended()) {
        const std::int64_t length = pattern_[index_];
        const std::int64_t end = segmentStart_ + length;
        // Odd places vibrate, even places wait.
        if (index_ % 2 == 1) {
            // With maxPulseMs 1000 a vibration of 2500 ms comes as 1000, 1000 and 500, each part
            // only once nowMs has reached its start.
            while (pulsedUntil_ < end && pulsedUntil_ <= nowMs) {
                std::int64_t part = std::min(end - pulsedUntil_, maxPulseMs);
                // At nowMs 5000 a part of 1000 ms from 3000 is dropped, one from 3001 is still
                // handed out.
                if (pulsedUntil_ + part + kStaleMs > nowMs)
                    out.push_back({pulsedUntil_, part});
                pulsedUntil_ += part;
            }
        }
        if (nowMs < end)
            break;
        // The next segment starts where this one was due to end, not at nowMs, so late calls do
        // not stretch the pattern.
        segmentStart_ = end;
        pulsedUntil_ = end;
        ++index_;
        if (index_ == pattern_.size() && repeat_ >= 0)
            index_ = static_cast<std::size_t>(repeat_);
    }
    return out;
}

}  // namespace platform
