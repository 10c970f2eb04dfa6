/*
 * Shakes its own transform by placing it at a random offset around its starting position each
 * frame. The component registers itself in the shared asset when enabled, and the asset passes
 * Shake calls on to it.
 */
#include "board/camera_shake.h"

#include "core/log.h"
#include "core/random.h"
#include "engine/transform.h"

namespace GameComponents {

void CameraShakeInstance::Shake() {
    if (CameraShake* shake = Instance.Get())
        shake->StartShake();
}

void CameraShake::OnEnable() {
    if (instanceObject)
        instanceObject->Instance.Reset(this);
}

void CameraShake::StartShake() {
    if (_coVibrate.IsRunning()) {
        core::Log::Error("Cannot Shake While Shaking");
        return;
    }
    _coVibrate = StartTask(IEShake());
}

engine::Task CameraShake::IEShake() {
    engine::Vec3 origin = transform().position();
    float t = 0;
    // Time advances by a fixed step per frame: a shakeTime of 0.5 with a count of 10 gives 0.05,
    // about ten jumps.
    float step = shakeCount > 0 ? shakeTime / static_cast<float>(shakeCount) : shakeTime;
    while (t < shakeTime) {
        float amplitude = (1 - t / shakeTime) * shakeDistance;
        float rx = core::Random::Value() * 2 - 1;
        float ry = core::Random::Value() * 2 - 1;
        transform().SetPosition(origin + engine::Vec3{rx * amplitude, ry * amplitude, 0});
        co_await engine::NextFrame{};
        t += step;
    }
    transform().SetPosition(origin);
    _coVibrate = {};
}

}  // namespace GameComponents
