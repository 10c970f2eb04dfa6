#pragma once
// A tray slot; its entity's world position is where a tray tile comes to rest.
#include "engine/component.h"

namespace GameComponents {

class SlotView : public engine::Component {};

}  // namespace GameComponents
