#pragma once
// A touch area: an axis-aligned rectangle in its node's plane with bound events for press,
// release and hold. The one controller decides which areas a press reaches.
#include <cstddef>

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

    // The pointer in the space of a node (the world's for none), as one camera sees it. The
    // areas a press looks at one after another lie below the same nodes (a board's tiles
    // below its layers), so the latest few answers are kept and a node's is built on its
    // parent's: each shared node is worked out once a press, not once an area.
    class PointerPlaces {
      public:
        PointerPlaces(const engine::Camera& camera, engine::Vec2 pointer);
        engine::Vec3 In(const engine::Transform* node);

      private:
        struct Place {
            const engine::Transform* node = nullptr;
            engine::Vec3 pointer{};
        };
        engine::Vec3 world_;
        Place latest_[8];
        std::size_t next_ = 0;
    };
    // IsMouseInRect, given the pointer in the space of this area's parent.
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
