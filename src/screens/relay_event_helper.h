#pragma once
// Raises a list of bound events at once, for wiring one trigger to many reactions.
#include <vector>

#include "engine/component.h"
#include "engine/event.h"

namespace Packs {

class RelayEventHelper : public engine::Component {
  public:
    std::vector<engine::BoundEvent<>*> actions;
    void TriggerActions();
};

}  // namespace Packs
