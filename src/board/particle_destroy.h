#pragma once
// A burst of particles flying off in random diagonal directions.
#include "engine/component.h"
#include "engine/math.h"
#include "engine/particles.h"

namespace GameComponents {

class ParticleDestroy : public engine::Component {
  public:
    engine::ParticleSystem* ps = nullptr;
    int particlePerEmit = 0;
    engine::Vec2 minVelocity{};
    engine::Vec2 maxVelocity{};
    float minLifeTime = 0;
    float maxLifeTime = 0;

    void Emit(engine::Vec3 localPosition);
    engine::Vec3 GetRandomVelocity() const;

  private:
    float GetRandomLifeTime() const;
};

}  // namespace GameComponents
