/*
 * Turns vibration requests into calls on the device's vibrator. The overload without a length goes
 * through the one with milliseconds, so the switch is tested there, while the pattern overload
 * tests it itself.
 */
#include "sound/vibrate_manager.h"

#include <fmt/format.h>

#include "core/log.h"

namespace Packs {

// May be null, so each caller checks the result before using it.
platform::Vibrator* VibrateManager::AndroidVibrator() const {
    return isAndroid() ? platform::CurrentVibrator() : nullptr;
}

void VibrateManager::Vibrate() {
    Vibrate(kDefaultPulseMilliseconds);
}

void VibrateManager::Vibrate(std::int64_t milliseconds) {
    if (!SwitchOn())
        return;
    if (platform::Vibrator* vibrator = AndroidVibrator())
        vibrator->Vibrate(milliseconds);
}

void VibrateManager::Vibrate(std::vector<std::int64_t> pattern, int repeat) {
    if (!SwitchOn())
        return;
    platform::Vibrator* vibrator = AndroidVibrator();
    if (!vibrator)
        return;
    // CorrectVibrationPattern can change both arguments in place, so the requested value is kept
    // for the warning. The pattern is this method's own copy, and the caller's vector stays as it
    // was.
    const int asked = repeat;
    if (platform::CorrectVibrationPattern(pattern, repeat))
        core::Log::Warning("Vibration pattern corrected: durations {0}, repeat {1} (asked {2})",
                           fmt::format("[{}]", fmt::join(pattern, ", ")), repeat, asked);
    vibrator->Vibrate(pattern, repeat);
}

void VibrateManager::Cancel() {
    if (platform::Vibrator* vibrator = AndroidVibrator())
        vibrator->Cancel();
}

bool VibrateManager::HasVibrator() {
    platform::Vibrator* vibrator = AndroidVibrator();
    return vibrator != nullptr && vibrator->HasVibrator();
}

}  // namespace Packs
