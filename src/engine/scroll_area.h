#pragma once
// A scrolling area: content larger than its viewport, moved by dragging (mouse or touch)
// and by the wheel, gliding on after a drag and held so that it never leaves a gap at
// either end. `onMoved` tells whoever lays the content out that it moved.
#include "engine/component.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/ui.h"

namespace engine {

class ScrollArea : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    // The moving rectangle, a child of the viewport.
    RectTransform* content = nullptr;
    // The fixed window; its own rectangle when null.
    RectTransform* viewport = nullptr;
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    // Share of the glide speed kept after one second.
    float decelerationRate = 0.135f;
    // Content units moved per wheel notch.
    float scrollSensitivity = 120;
    // Raised after every move of the content, whoever moved it; the argument is the
    // normalised position (0 at the left and at the bottom, 1 at the right and at the top).
    BoundEvent<Vec2> onMoved;

    Vec2 velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }
    Vec2 normalizedPosition() const;
    void StopMovement() { velocity_ = {}; }

    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnScroll(const PointerEventData& e) override;

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    struct Bounds {
        Vec2 min, max;
    };
    RectTransform* View() const;
    // Both rectangles in the content's parent space, where the anchored position lives.
    Bounds ContentBounds() const;
    Bounds ViewBounds() const;
    // How far the content must move back, after moving by `delta`, to leave no gap.
    Vec2 ClampOffset(Vec2 delta) const;
    Vec2 PointerInParent(Vec2 screen) const;
    // Moves the content to `position`, held inside the ends; true when it moved.
    bool MoveTo(Vec2 position);
    void RaiseIfMoved();

    Vec2 velocity_{};
    bool dragging_ = false;
    Vec2 pointerStart_{};
    Vec2 contentStart_{};
    Vec2 previousPosition_{};
    // What was last announced, so moves made by others are announced too.
    Vec2 lastPosition_{};
    Vec2 lastContentSize_{-1, -1};
    Vec2 lastViewSize_{-1, -1};
};

}  // namespace engine
