#pragma once
// A small scene with one of everything the window draws, and the assets it needs
// written to a folder first.
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/component.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace smoke {

// Remembers every pointer change and pause the game saw, frame by frame.
class InputRecorder : public engine::Component {
  public:
    struct Change {
        bool down;
        engine::Vec2 at;
        long frame;
    };
    std::vector<Change> changes;
    std::vector<bool> pauses;
    engine::Vec2 wheel{};
    int escapes = 0;
    int ctrlZ = 0;      // Ctrl+Z
    int altReturn = 0;  // Alt+Return, apart from a plain Return

  protected:
    void Update() override;
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

struct Scene {
    engine::Camera* camera = nullptr;
    engine::MeshRenderer* white = nullptr;   // red circle icon, white tint
    engine::MeshRenderer* green = nullptr;   // blue square icon, green tint
    engine::MeshRenderer* grey = nullptr;    // covered look
    engine::SpriteRenderer* icon = nullptr;  // blue square, turned
    engine::SpriteRenderer* background = nullptr;
    engine::ParticleSystem* particles = nullptr;
    engine::Image* bar = nullptr;
    engine::Text* title = nullptr;
    engine::Image* progress = nullptr;  // half filled
    engine::Image* masked = nullptr;    // cut to its parent's mask
    engine::AudioSource* sound = nullptr;
    InputRecorder* recorder = nullptr;
};

constexpr engine::Color kGreenTint{0.55f, 1.0f, 0.55f, 1};
constexpr engine::Color kGreyTint{0.55f, 0.55f, 0.6f, 1};
constexpr engine::Color kBackground{0.12f, 0.40f, 0.42f, 1};
constexpr engine::Color kBar{0.10f, 0.20f, 0.85f, 1};
constexpr engine::Color kProgress{0.90f, 0.20f, 0.20f, 1};
constexpr engine::Color kMasked{1.0f, 0.0f, 1.0f, 1};

// Writes the icon atlas (256 x 256 red circle, then a blue square) and a short sound.
bool WriteAssets(const std::string& folder);
Scene Build(engine::World& world, const std::string& folder);

}  // namespace smoke
