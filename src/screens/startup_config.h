#pragma once
// The startup scene's run-time settings: frame rate and logging, applied when it wakes, and
// the actions fired then.
#include <vector>

#include "engine/component.h"
#include "engine/event.h"

namespace Packs {

class StartupConfig : public engine::Component {
  public:
    int targetFrameRate = 60;
    bool logEnabled = false;
    std::vector<engine::BoundEvent<>*> onInit;

  protected:
    void Awake() override;
};

}  // namespace Packs
