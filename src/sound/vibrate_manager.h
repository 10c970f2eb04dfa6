#pragma once
// Vibration on request of buttons and game moments, only while the player's vibration
// switch is on. The switch is read before the device is looked up, so with it off no
// device call is made at all; Cancel reaches the device whatever the switch says.
#include <cstdint>
#include <vector>

#include "engine/world.h"
#include "platform/vibrator.h"
#include "saved_data/saved_data_object.h"

namespace Packs {

class VibrateManager : public engine::Asset {
  public:
    // What Vibrate() without a length gives: a short pulse the player notices.
    static constexpr std::int64_t kDefaultPulseMilliseconds = 100;

    SavedDataBoolObject* vibrateOn = nullptr;

    void Vibrate();
    void Vibrate(std::int64_t milliseconds);
    // Durations alternate wait, vibrate, ...; `repeat` is where to loop back to, -1 for none.
    void Vibrate(std::vector<std::int64_t> pattern, int repeat);
    void Cancel();
    // True while a device that can vibrate is attached.
    bool HasVibrator();

    void VibrateLevel50() { Vibrate(50); }
    void VibrateLevel100() { Vibrate(100); }
    void VibrateLevel150() { Vibrate(150); }
    void VibrateLevel200() { Vibrate(200); }
    void VibrateLevel300() { Vibrate(300); }
    void VibrateLevel500() { Vibrate(500); }

  private:
    // The device's vibrator, looked up anew on every use: game pads come and go.
    platform::Vibrator* AndroidVibrator() const;
    static constexpr bool isAndroid() { return true; }
    bool SwitchOn() const { return vibrateOn != nullptr && vibrateOn->Value(); }
};

}  // namespace Packs
