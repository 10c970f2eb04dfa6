#pragma once
#include "engine/component.h"
#include "engine/render.h"

namespace GameComponents {

// A gentle pulse of a renderer's drawing scale: the tutorial hand's "tap here".
class Pulse : public engine::Component {
  public:
    engine::Renderer* renderer = nullptr;
    float period = 0.8f;
    float amount = 0.18f;

  protected:
    void Update() override;
};

}  // namespace GameComponents
