/*
 * Plays timed vibration patterns on attached game pads through SDL. Requests and Update go through
 * Refresh, which starts SDL's pad subsystem when due, drops pads that are gone and opens new ones.
 * A request stores its pattern with a start time; Update asks that pattern for the pulses now due
 * and sends them to the pads that can rumble, so a longer pattern goes on only while Update keeps
 * being called.
 */
#include "backend/sdl/sdl_rumble_vibrator.h"

#include <algorithm>
#include <utility>

#include "core/log.h"

namespace backend {

namespace {
// The longest single rumble SDL accepts; longer ones are sent in pieces.
constexpr std::int64_t kMaxRumbleMs = 0xFFFF;
// How often the frames ask whether a pad was plugged in while none has been seen.
constexpr std::uint64_t kAskEveryMs = 1000;

std::int64_t NowMs() {
    return static_cast<std::int64_t>(SDL_GetTicks64());
}
}  // namespace

SdlRumbleVibrator::SdlRumbleVibrator(std::function<bool()> padLikely)
    : padLikely_(std::move(padLikely)) {
    Refresh(true);
}

// Success and failure are both final: after either, SDL is not asked again. Before that, polls
// with `now` false are held to one a second: after an ask at 5000 ms, they return false until
// 6000.
bool SdlRumbleVibrator::Start(bool now) {
    if (started_ || failed_)
        return started_;
    const std::uint64_t t = SDL_GetTicks64();
    if (!now && asked_ && t < askedAtMs_ + kAskEveryMs)
        return false;
    // Noted for forced asks too, so these also put off the next poll.
    asked_ = true;
    askedAtMs_ = t;
    if (!padLikely_())
        return false;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        core::Log::Warning("No game pads: {0}", SDL_GetError());
        failed_ = true;
        return false;
    }
    started_ = true;
    // Haptic devices need access to the event nodes; without it the pads still rumble.
    haptics_ = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
    return true;
}

// Handles are closed while the subsystems they came from still run.
SdlRumbleVibrator::~SdlRumbleVibrator() {
    for (Device& d : devices_)
        Close(d);
    devices_.clear();
    if (haptics_)
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    if (started_)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlRumbleVibrator::Device::CanRumble() const {
    if (controller)
        return SDL_GameControllerHasRumble(controller) == SDL_TRUE;
    if (haptic)
        return true;
    return SDL_JoystickHasRumble(joystick) == SDL_TRUE;
}

// A controller owns its joystick, so only one of the two is closed. The reset leaves a null
// joystick, by which Refresh finds the entries to erase.
void SdlRumbleVibrator::Close(Device& d) {
    if (d.haptic)
        SDL_HapticClose(d.haptic);
    if (d.controller)
        SDL_GameControllerClose(d.controller);
    else if (d.joystick)
        SDL_JoystickClose(d.joystick);
    d = {};
}

void SdlRumbleVibrator::Refresh(bool now) {
    if (!Start(now))
        return;
    for (Device& d : devices_) {
        if (!SDL_JoystickGetAttached(d.joystick)) {
            core::Log::Info("Game pad gone: {0}", d.name);
            Close(d);
        }
    }
    devices_.erase(std::remove_if(devices_.begin(), devices_.end(),
                                  [](const Device& d) { return d.joystick == nullptr; }),
                   devices_.end());
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        // The index i can shift as pads come and go; the instance id stays with a pad while it is
        // connected, so it tells which ones are already open.
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (id < 0 || std::any_of(devices_.begin(), devices_.end(),
                                  [id](const Device& d) { return d.id == id; }))
            continue;
        Device d{id, nullptr, nullptr, nullptr, {}};
        if (SDL_IsGameController(i)) {
            d.controller = SDL_GameControllerOpen(i);
            d.joystick = d.controller ? SDL_GameControllerGetJoystick(d.controller) : nullptr;
        } else {
            d.joystick = SDL_JoystickOpen(i);
            if (d.joystick && haptics_ && SDL_JoystickIsHaptic(d.joystick) == SDL_TRUE) {
                d.haptic = SDL_HapticOpenFromJoystick(d.joystick);
                // Without haptic rumble the device stays usable: a null haptic makes Send and
                // CanRumble fall back to the joystick's own rumble.
                if (d.haptic && SDL_HapticRumbleInit(d.haptic) != 0) {
                    SDL_HapticClose(d.haptic);
                    d.haptic = nullptr;
                }
            }
        }
        if (!d.joystick)
            continue;
        const char* name = SDL_JoystickName(d.joystick);
        d.name = name ? name : "game pad";
        core::Log::Info("Game pad attached: {0} (rumble: {1})", d.name, d.CanRumble());
        devices_.push_back(d);
    }
}

void SdlRumbleVibrator::Send(Device& d, Uint16 low, Uint16 high, Uint32 ms) {
    if (!d.CanRumble())
        return;
    if (d.controller) {
        SDL_GameControllerRumble(d.controller, low, high, ms);
    } else if (d.haptic) {
        // Haptic rumble takes one strength from 0 to 1, so the stronger motor value counts: low 0
        // and high 32768 give about 0.5.
        if (low == 0 && high == 0)
            SDL_HapticRumbleStop(d.haptic);
        else
            SDL_HapticRumblePlay(d.haptic, static_cast<float>(std::max(low, high)) / 65535.0f, ms);
    } else {
        SDL_JoystickRumble(d.joystick, low, high, ms);
    }
    if (onRequest)
        onRequest({d.name, low, high, ms});
}

void SdlRumbleVibrator::SendAll(Uint16 low, Uint16 high, Uint32 ms) {
    for (Device& d : devices_)
        Send(d, low, high, ms);
}

bool SdlRumbleVibrator::HasVibrator() {
    Refresh(true);
    return std::any_of(devices_.begin(), devices_.end(),
                       [](const Device& d) { return d.CanRumble(); });
}

void SdlRumbleVibrator::Vibrate(std::int64_t milliseconds) {
    Vibrate(std::vector<std::int64_t>{0, milliseconds}, -1);
}

void SdlRumbleVibrator::Vibrate(const std::vector<std::int64_t>& pattern, int repeat) {
    Refresh(true);
    std::vector<std::int64_t> steps = pattern;
    platform::CorrectVibrationPattern(steps, repeat);
    // A new request replaces whatever ran before, as on a phone: a rumble still going
    // stops unless the new one takes over at once.
    const std::int64_t now = NowMs();
    // With a rumble lasting until 1500 and now at 1000, {300, 200} opens with a pause and needs
    // the stop; {0, 200} simply overrides it.
    if (now < rumblingUntilMs_ && (steps.empty() || steps[0] > 0))
        SendAll(0, 0, 0);
    rumblingUntilMs_ = 0;
    pattern_ = platform::VibrationPattern(std::move(steps), repeat, now);
    // Sends a pulse due at once without waiting for the next frame.
    Update();
}

void SdlRumbleVibrator::Cancel() {
    pattern_ = {};
    rumblingUntilMs_ = 0;
    Refresh();
    SendAll(0, 0, 0);
}

void SdlRumbleVibrator::Update() {
    Refresh();
    for (const platform::VibrationPattern::Pulse& p : pattern_.Due(NowMs(), kMaxRumbleMs)) {
        SendAll(lowStrength, highStrength, static_cast<Uint32>(p.milliseconds));
        // Counted from the pulse's own time, not from when it was sent: 200 ms from 1000 end at
        // 1200, even if sent at 1010.
        rumblingUntilMs_ = p.atMs + p.milliseconds;
    }
}

}  // namespace backend
