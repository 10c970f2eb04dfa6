#pragma once
// Where an interface band's edge is on screen, as a viewport fraction, for the board camera.
#include "engine/event.h"
#include "engine/math.h"
#include "engine/world.h"

namespace GameComponents {

class UiViewPortAnchorInstance : public engine::Asset {
  public:
    engine::Vec2 ViewPort() const { return viewPort; }
    // Every write is reported, changed or not.
    void SetViewPort(engine::Vec2 value);
    engine::Event<>& OnChanged() { return _onChanged; }

    engine::Vec2 viewPort{};

  private:
    engine::Event<> _onChanged;
};

}  // namespace GameComponents
