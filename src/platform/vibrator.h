#pragma once
// The device's vibration motor as the game asks for it: a length in milliseconds or a
// pattern, and cancel. A pattern has the phone's meaning: durations in milliseconds that
// alternate wait, vibrate, wait, vibrate, ..., and `repeat` is the index to go back to
// when the end is reached, or -1 to stop there.
#include <cstdint>
#include <vector>

namespace platform {

class Vibrator {
  public:
    virtual ~Vibrator() = default;
    // True while a device that can vibrate is attached.
    virtual bool HasVibrator() = 0;
    virtual void Vibrate(std::int64_t milliseconds) = 0;
    virtual void Vibrate(const std::vector<std::int64_t>& pattern, int repeat) = 0;
    // Stops any vibration and any pattern under way.
    virtual void Cancel() = 0;
};

// The vibrator the backend installed, or null when the device has none (tests, headless).
Vibrator* CurrentVibrator();
void SetVibrator(Vibrator* vibrator);

// Makes a pattern safe to step: negative durations become 0, a repeat index outside the
// pattern becomes -1, and so does one whose looping part lasts no time at all (it would
// spin for ever). True when something had to change.
bool CorrectVibrationPattern(std::vector<std::int64_t>& pattern, int& repeat);

// Walks a pattern through time and says when each vibration starts and how long it lasts.
class VibrationPattern {
  public:
    struct Pulse {
        std::int64_t atMs;
        std::int64_t milliseconds;
    };

    VibrationPattern() = default;  // one that has ended
    // `pattern` must be correct (see CorrectVibrationPattern); it starts at `startMs`.
    VibrationPattern(std::vector<std::int64_t> pattern, int repeat, std::int64_t startMs);

    // The vibrations that have started by `nowMs` and were not handed out before, in order.
    // One longer than `maxPulseMs` comes as several back to back.
    std::vector<Pulse> Due(std::int64_t nowMs, std::int64_t maxPulseMs);
    bool Ended() const { return index_ >= pattern_.size(); }

  private:
    std::vector<std::int64_t> pattern_;
    int repeat_ = -1;
    std::size_t index_ = 0;
    std::int64_t segmentStart_ = 0;
    std::int64_t pulsedUntil_ = 0;
};

}  // namespace platform
