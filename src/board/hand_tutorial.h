#pragma once
// The tutorial's pointing hand. Its node shares the tiles' coordinate space, so the hand is
// placed at a tile by that tile's local position.
#include "engine/component.h"
#include "engine/math.h"

namespace GameComponents {

class HandTutorial : public engine::Component {
  public:
    void Show(engine::Vec3 localPosition);
    void Hide();
};

}  // namespace GameComponents
