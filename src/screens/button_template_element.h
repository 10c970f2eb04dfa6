#pragma once
// Shared press feedback for buttons: a `ButtonTemplateHelper` on each button forwards the
// pointer's press, release and click to element assets, each serving every button that lists it.
#include "engine/world.h"

namespace Packs {

class ButtonTemplateHelper;

class ButtonTemplateElement : public engine::Asset {
  public:
    virtual void OnPointerDown(ButtonTemplateHelper* helper) = 0;
    virtual void OnPointerUp(ButtonTemplateHelper* helper) = 0;
    virtual void OnPointerClick(ButtonTemplateHelper* helper) = 0;
    virtual void OnViewDisable(ButtonTemplateHelper* helper) = 0;
};

}  // namespace Packs
