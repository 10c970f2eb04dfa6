/*
 * Emits particles in bursts or at a steady rate, then moves, ages and removes them each frame.
 * Play and both Emit overloads wake the updates, which go back to sleep once the system is stopped
 * and empty. Stopping ends only the steady emission, so particles already in the air live out
 * their time.
 */
#include "engine/particles.h"

#include <cmath>
#include <numbers>
#include <random>

#include "core/random.h"

#include "engine/entity.h"
#include "engine/world.h"

namespace engine {

void ParticleSystem::Play() {
    playing_ = true;
    WakeUpdates();
    ++playCount_;
    if (burstOnPlay > 0)
        Emit(burstOnPlay);
}

void ParticleSystem::Emit(int count) {
    std::uniform_real_distribution<float> angle(0, 2 * std::numbers::pi_v<float>);
    for (int i = 0; i < count; ++i) {
        float a = angle(core::Random::Generator(core::Random::Stream::Effects));
        EmitParams p;
        p.position = transform().position();
        p.velocity = {std::cos(a) * startSpeed, std::sin(a) * startSpeed, 0};
        p.lifetime = startLifetime;
        p.size = startSize;
        p.color = startColor;
        Emit(p);
    }
}

void ParticleSystem::Emit(const EmitParams& params) {
    particles_.push_back(
        {params.position, params.velocity, params.lifetime, 0, params.size, params.color});
    MarkChanged();
    WakeUpdates();
}

void ParticleSystem::Update() {
    // Stopped with nothing in the air: most of them, most of the time.
    if (particles_.empty() && !playing_) {
        SleepUpdates();
        return;
    }
    float dt = world().time.deltaTime;
    // Living particles move and age whenever time passes.
    if (!particles_.empty() && dt != 0)
        MarkChanged();
    for (auto& p : particles_) {
        p.position += p.velocity * dt;
        p.age += dt;
    }
    // Expired particles go before new ones are emitted, so a new one first moves on the next
    // update.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (playing_ && emissionRate > 0) {
        // The fraction carries over between frames: at 20 per second and 0.02 s steps, carry_ goes
        // 0.4, 0.8, 1.2, then emits one and keeps 0.2.
        carry_ += emissionRate * dt;
        int n = static_cast<int>(carry_);
        carry_ -= static_cast<float>(n);
        if (n > 0)
            Emit(n);
    }
}

}  // namespace engine
