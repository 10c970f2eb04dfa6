#pragma once
#include <vector>

#include "engine/component.h"

namespace Packs {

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

}  // namespace Packs
