#pragma once
// Particle system stand-in: emits simple particles that move and age every frame, so a
// backend can draw them and tests can count them.
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

struct Particle {
    Vec3 position{};  // world
    Vec3 velocity{};
    float lifetime = 1;
    float age = 0;
    float size = 0.2f;
    Color color = Color::White();
};

struct EmitParams {
    Vec3 position{};
    Vec3 velocity{};
    float lifetime = 1;
    float size = 0.2f;
    Color color = Color::White();
};

class ParticleSystem : public Component {
  public:
    float emissionRate = 20;  // particles per second while playing
    float startLifetime = 0.5f;
    float startSpeed = 2;
    float startSize = 0.15f;
    Color startColor = Color::White();
    int burstOnPlay = 0;

    void Play();
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    void Emit(int count);
    void Emit(const EmitParams& params);
    const std::vector<Particle>& particles() const { return particles_; }
    int playCount() const { return playCount_; }

  protected:
    void Update() override;

  private:
    bool playing_ = false;
    int playCount_ = 0;
    float carry_ = 0;
    std::vector<Particle> particles_;
};

}  // namespace engine
