#pragma once
// Stretches a background picture over the whole camera view, once, when shown.
#include "engine/camera.h"
#include "engine/component.h"
#include "engine/render.h"

namespace GameComponents {

class BackgroundAutoScale : public engine::Component {
  public:
    engine::Camera* targetCamera = nullptr;
    engine::SpriteRenderer* spriteRenderer = nullptr;

  protected:
    void OnEnable() override;
};

}  // namespace GameComponents
