#pragma once
// A touch area: an axis-aligned rectangle in its node's plane with bound events for press,
// release and hold. The one controller decides which areas a press reaches.
#include "engine/camera.h"
#include "engine/component.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"

namespace GameComponents {

class RectTouchHelperController;

class RectTouchHelper : public engine::Component {
  public:
    bool blockOtherBehind = true;
    engine::Vec2 size{1, 1};
    engine::Vec2 offset{0, 0};
    engine::BoundEvent<> updateMousePressing;
    engine::BoundEvent<> onMouseDown;
    engine::BoundEvent<> onMouseUp;
    engine::BoundEvent<> onMouseUpInsideButton;
    engine::BoundEvent<> onMouseUpOutsideButton;

    bool Pressing = false;

    bool BlockOtherBehind() const { return blockOtherBehind; }
    engine::Vec2 Offset() const;
    engine::Vec2 Size() const;
    engine::Vec2 Center() const;
    engine::Vec2 Min() const;
    engine::Vec2 Max() const;
    engine::Camera* CurrentCamera();
    static bool IsVisibleRect(engine::Vec3 viewportMin, engine::Vec3 viewportMax);
    bool IsCameraRendering();
    engine::Vec2 MouseViewPort();
    bool IsMouseInRect();
    float DistanceToCamera();

    // The pointer in the space of `parent` (the world's when null), as `camera` sees it: the
    // same for every area of one parent under one camera, so a press works it out once.
    static engine::Vec3 PointerInParent(engine::Camera& camera, const engine::Transform* parent,
                                        engine::Vec2 pointer);
    // IsMouseInRect, given PointerInParent for this area's camera and parent.
    bool ContainsInParent(engine::Vec3 pointerInParent) const;

    void TriggerMouseDown() { onMouseDown.Invoke(); }
    void TriggerMouseUp() { onMouseUp.Invoke(); }
    void TriggerMouseUpInsideButton() { onMouseUpInsideButton.Invoke(); }
    void TriggerMouseUpOutsideButton() { onMouseUpOutsideButton.Invoke(); }
    void UpdateOnMousePressing() { updateMousePressing.Invoke(); }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    // One per world: made on first use, on an entity that outlives scene loads.
    RectTouchHelperController* Controller() const;

    engine::Ref<engine::Camera> _currentCamera;
    engine::Ref<RectTouchHelperController> _controller;  // the one this area is listed with
};

}  // namespace GameComponents
