#pragma once
// The desktop's vibrator: every attached game pad that can rumble. Mapped game controllers
// rumble through the game-controller API; joysticks without a mapping through the haptic
// API when they offer it, else through their own rumble. Pads plugged in or out are seen
// at the next Update. A pattern is stepped here, once a frame, until it ends or Cancel.
// SDL's game controllers are started only once a pad may be there (`padLikely`, asked at
// once by HasVibrator and Vibrate and at most every second by Update), so a game without a
// pad never maps what they bring.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/sdl/game_pads.h"
#include "platform/vibrator.h"

namespace backend {

class SdlRumbleVibrator : public platform::Vibrator {
  public:
    // One request sent to a device; strengths 0 and length 0 stop it.
    struct Request {
        std::string device;
        Uint16 low;
        Uint16 high;
        Uint32 milliseconds;
    };

    explicit SdlRumbleVibrator(std::function<bool()> padLikely = [] { return GamePadLikely(); });
    ~SdlRumbleVibrator() override;
    SdlRumbleVibrator(const SdlRumbleVibrator&) = delete;
    SdlRumbleVibrator& operator=(const SdlRumbleVibrator&) = delete;

    bool HasVibrator() override;
    void Vibrate(std::int64_t milliseconds) override;
    void Vibrate(const std::vector<std::int64_t>& pattern, int repeat) override;
    void Cancel() override;

    // Picks up pads plugged in or out and sends what the running pattern has due.
    void Update();
    int deviceCount() const { return static_cast<int>(devices_.size()); }

    // Motor strengths of every vibration.
    Uint16 lowStrength = 0xFFFF;
    Uint16 highStrength = 0xFFFF;
    // Told of every request sent, for the log and for tests.
    std::function<void(const Request&)> onRequest;

  private:
    struct Device {
        SDL_JoystickID id;
        SDL_GameController* controller;
        SDL_Joystick* joystick;
        SDL_Haptic* haptic;
        std::string name;
        bool CanRumble() const;
    };
    // Starts SDL's game controllers when a pad may be there; `now` asks again at once.
    bool Start(bool now);
    void Refresh(bool now = false);
    void Close(Device& d);
    void Send(Device& d, Uint16 low, Uint16 high, Uint32 ms);
    void SendAll(Uint16 low, Uint16 high, Uint32 ms);

    std::function<bool()> padLikely_;
    bool started_ = false;
    bool failed_ = false;
    bool asked_ = false;
    std::uint64_t askedAtMs_ = 0;
    bool haptics_ = false;
    std::vector<Device> devices_;
    platform::VibrationPattern pattern_;
    std::int64_t rumblingUntilMs_ = 0;
};

}  // namespace backend
