#pragma once
// The open and close animation of a dialog: its panel grows in with a little overshoot
// and shrinks out while the popup waits for its close time.
#include "engine/component.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace app {

class PopupAnimation : public engine::Component {
  public:
    engine::RectTransform* panel = nullptr;
    float openSeconds = 0.22f;
    float closeSeconds = 0.2f;

    void PlayOpen();
    void PlayClose();

  protected:
    void Update() override;

  private:
    enum class Phase { Rest, Opening, Closing } phase_ = Phase::Rest;
    float time_ = 0;
};

// Moves a set of floats from 0 to 1 over time, after a delay: drives fields that an
// animation clip would drive (the result popup's count-up fractions).
class FloatTween : public engine::Component {
  public:
    std::vector<float*> targets;
    float delay = 0;
    float duration = 1;

    void Play();

  protected:
    void Update() override;

  private:
    bool playing_ = false;
    float time_ = 0;
};

// Fires its actions before the first frame of the scene.
class SceneStartActions : public engine::Component {
  public:
    engine::BoundEvent<> onStart;

  protected:
    void Start() override { onStart.Invoke(); }
};

}  // namespace app

namespace app {

// A gentle pulse of a renderer's drawing scale: the tutorial hand's "tap here".
class Pulse : public engine::Component {
  public:
    engine::Renderer* renderer = nullptr;
    float period = 0.8f;
    float amount = 0.18f;

  protected:
    void Update() override;
};

}  // namespace app
