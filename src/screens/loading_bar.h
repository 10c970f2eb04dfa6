#pragma once
// A bar whose inner rectangle is the given fraction of its bound's width.
#include "engine/component.h"
#include "engine/ui.h"

namespace Packs {

class LoadingBar : public engine::Component {
  public:
    engine::RectTransform* innerBound = nullptr;
    engine::RectTransform* innerView = nullptr;
    // Not clamped: the bar shows whatever fraction it is given.
    void SetPercent(float percent);
};

}  // namespace Packs
