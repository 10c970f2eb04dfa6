#pragma once
// A marker in an interface layout that reports its place on screen whenever it moves.
#include "board/ui_viewport_anchor_instance.h"
#include "engine/component.h"

namespace GameComponents {

class UiViewPortAnchor : public engine::Component {
  public:
    UiViewPortAnchorInstance* instanceObject = nullptr;

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    void UpdateViewPort();
    engine::Vec2 GetViewPort() const;
    engine::Vec3 _lastWorldPosition{};
};

}  // namespace GameComponents
