/*
 * Emits a fixed number of particles from one point, each with its own random velocity and
 * lifetime.
 */
#include "board/particle_destroy.h"

#include "core/random.h"

namespace GameComponents {

namespace {
float Uniform(float lo, float hi) {
    return lo + (hi - lo) * core::Random::Value();
}
float Sign(float v) {
    return v >= 0 ? 1.0f : -1.0f;
}
}  // namespace

void ParticleDestroy::Emit(engine::Vec3 localPosition) {
    if (!ps)
        return;
    for (int i = 0; i < particlePerEmit; ++i) {
        engine::EmitParams params;
        params.position = localPosition;
        params.velocity = GetRandomVelocity();
        params.lifetime = GetRandomLifeTime();
        ps->Emit(params);
    }
}

// The range gives the speed along each axis and a second draw gives its sign, so limits of 1 and 3
// yield 1 to 3 or -3 to -1, without the slow values between.
engine::Vec3 ParticleDestroy::GetRandomVelocity() const {
    float a = Uniform(minVelocity.x, maxVelocity.x);
    float sx = Uniform(-1, 1);
    float b = Uniform(minVelocity.y, maxVelocity.y);
    float sy = Uniform(-1, 1);
    return {a * Sign(sx), b * Sign(sy), 0};
}

float ParticleDestroy::GetRandomLifeTime() const {
    return Uniform(minLifeTime, maxLifeTime);
}

}  // namespace GameComponents
