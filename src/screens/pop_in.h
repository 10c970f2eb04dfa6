#pragma once
// Whatever it sits on pops in each time it is shown: it grows from nothing past its size
// and springs back, then stays still.
#include "engine/component.h"

namespace Packs {

class PopIn : public engine::Component {
  public:
    float seconds = 0.35f;
    float overshoot = 1.3f;  // the largest scale on the way

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    float time_ = -1;  // below 0: at rest
};

}  // namespace Packs
