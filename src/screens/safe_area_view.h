#pragma once
// Fits its own interface rectangle to the screen's safe area whenever the rectangle changes size.
#include "engine/component.h"
#include "engine/ui.h"

namespace Packs {

class SafeAreaView : public engine::Component, public engine::IRectDimensionsListener {
  public:
    void OnRectTransformDimensionsChange() override;
    void Apply();
};

}  // namespace Packs
