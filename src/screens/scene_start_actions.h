#pragma once
#include "engine/component.h"
#include "engine/event.h"

namespace Packs {

// Fires its actions before the first frame of the scene.
class SceneStartActions : public engine::Component {
  public:
    engine::BoundEvent<> onStart;

  protected:
    void Start() override { onStart.Invoke(); }
};

}  // namespace Packs
