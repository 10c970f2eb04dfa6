/*
 * Splits the shake into a component that moves its transform and a shared asset through which
 * callers can start it without knowing the component.
 */
#pragma once
// A short shake of the camera whose amplitude falls off linearly.
#include "engine/component.h"
#include "engine/task.h"
#include "engine/world.h"

namespace GameComponents {

class CameraShake;

class CameraShakeInstance : public engine::Asset {
  public:
    engine::Ref<CameraShake> Instance;
    void Shake();
};

class CameraShake : public engine::Component {
  public:
    CameraShakeInstance* instanceObject = nullptr;
    float shakeDistance = 0;
    int shakeCount = 0;
    float shakeTime = 0;

    void StartShake();
    bool Shaking() const { return _coVibrate.IsRunning(); }

  protected:
    void OnEnable() override;

  private:
    engine::Task IEShake();
    // Also serves as the busy flag that StartShake tests.
    engine::TaskHandle _coVibrate;
};

}  // namespace GameComponents
