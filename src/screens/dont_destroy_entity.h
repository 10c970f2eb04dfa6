#pragma once
// Keeps its entity across scene loads from its first frame on.
#include "engine/component.h"

namespace Packs {

class DontDestroyEntity : public engine::Component {
  protected:
    void Start() override;
};

}  // namespace Packs
