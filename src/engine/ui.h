#pragma once
// The screen interface: canvases over the screen, rectangles laid out by anchors,
// images, texts and buttons, and the pointer hit test that keeps presses on the
// interface away from the world behind it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/shape.h"

namespace engine {

class Sprite;
class RectTransform;
class GridLayoutGroup;

// Screen-space canvas. Its rectangle is the screen, in canvas units of
// screen pixels / scaleFactor; the scale follows the reference resolution.
class Canvas : public Component {
  public:
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { Assign(sortingOrder_, order); }
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;  // 0 follows width, 1 follows height

    float scaleFactor() const;
    Vec2 size() const;  // canvas units
    // Lays out every rectangle below the canvas; called once a frame and on demand. Nothing
    // is done when nothing the last layout read has changed since.
    void Layout();
    // The enabled canvases of `world`, lowest sorting order first.
    static std::vector<Canvas*> AllSorted(const World& world);

    // What a layout read and wrote for one rectangle.
    struct LaidOut {
        RectTransform* rect;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Vec2 position;  // the node's local x and y as laid out
        const GridLayoutGroup* grid;
        Vec2 cellSize, spacing, padding;
        int columns;
        bool operator==(const LaidOut&) const = default;
    };

  protected:
    void OnEnable() override;
    void Update() override { Layout(); }

  private:
    bool LayoutHolds() const;
    int sortingOrder_ = 0;
    // The last layout, kept while no rectangle changed size in it (a size change tells
    // listeners, which may move things again).
    std::vector<LaidOut> laidOut_;
    std::vector<LaidOut> previous_;     // the layout before, kept for its capacity
    std::uint64_t laidOutVersion_ = 0;  // the world's hierarchy version; 0: none kept
    int laidOutWidth_ = 0, laidOutHeight_ = 0;
    Vec2 laidOutReference_{};
    float laidOutMatch_ = 0;
    Vec3 laidOutScale_{};
};

// Told when its own rectangle changes size.
class IRectDimensionsListener {
  public:
    virtual ~IRectDimensionsListener() = default;
    virtual void OnRectTransformDimensionsChange() = 0;
};

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{};

    // The rectangle relative to the pivot, in local units.
    Rect rect() const;
    Vec2 size() const;
    // Corners in screen pixels: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(Vec3 out[4]) const;
    Rect ScreenRect() const;
    void SetSizeWithCurrentAnchors(bool horizontal, float size);
    void Stretch();  // fill the parent
    // Places the pivot at `local` in the parent's space, by the anchored position, so the
    // next layout keeps it there.
    void SetLocalPosition(Vec2 local);

    void Layout();  // places the node from the parent's rectangle, then its children

  private:
    friend class Canvas;
    // The layout below this node; notes each rectangle in `record` (when given) and says
    // whether some rectangle changed size.
    bool LayoutTree(std::vector<Canvas::LaidOut>* record);
    Vec2 AnchorReference() const;
    Vec2 ParentSize() const;
    Vec2 ParentRectMin() const;
    Vec2 lastSize_{-1, -1};
};

// Lays its active child rectangles out in rows from the upper-left corner, like a grid
// of avatar cells.
class GridLayoutGroup : public Component {
  public:
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    int columns = 1;
    Vec2 padding{0, 0};  // from the upper-left corner
    void Arrange(RectTransform& self);
};

// Something drawn on a canvas that may take pointer input.
class Graphic : public Component {
  public:
    Color color() const { return color_; }
    void SetColor(Color color) { Assign(color_, color); }
    // The same colour at another opacity: what a fade writes.
    void SetAlpha(float alpha) { SetColor({color_.r, color_.g, color_.b, alpha}); }
    bool raycastTarget = true;

  private:
    Color color_ = Color::White();
};

class Image : public Graphic {
  public:
    Sprite* sprite() const { return sprite_; }
    void SetSprite(Sprite* sprite) { Assign(sprite_, sprite); }
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool preserve) { Assign(preserveAspect_, preserve); }
    float fillAmount() const { return fillAmount_; }  // horizontal fill from the left
    void SetFillAmount(float amount) { Assign(fillAmount_, amount); }
    const Shape& shape() const { return shape_; }  // without a sprite
    void SetShape(const Shape& shape) { Assign(shape_, shape); }

  private:
    Sprite* sprite_ = nullptr;
    bool preserveAspect_ = false;
    float fillAmount_ = 1;
    Shape shape_;
};

enum class TextAnchor {
    UpperLeft,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    UpperCenter,
    LowerCenter
};

class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }
    const std::string& text() const { return text_; }
    void SetText(const std::string& text) { Assign(text_, text); }
    int fontSize() const { return fontSize_; }  // canvas units
    void SetFontSize(int size) { Assign(fontSize_, size); }
    bool bold() const { return bold_; }
    void SetBold(bool bold) { Assign(bold_, bold); }
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment) { Assign(alignment_, alignment); }
    // Off: one line, however long; what runs past the rectangle is left to masks.
    bool wrap() const { return wrap_; }
    void SetWrap(bool wrap) { Assign(wrap_, wrap); }

  private:
    std::string text_;
    int fontSize_ = 48;
    bool bold_ = false;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    bool wrap_ = true;
};

// Drawing and presses of everything below it are cut to its rectangle.
class RectMask : public Component {
  public:
    Rect ScreenRect() const;
};

// The screen rectangle that clips `e`: the common part of the rectangles of every active
// RectMask on it and above it. False when nothing clips it.
bool ClipRectOf(const Entity& e, Rect& out);

struct PointerEventData {
    Vec2 position{};       // screen pixels
    Vec2 pressPosition{};  // where the press began
    Vec2 delta{};          // pointer movement since the last notification
    Vec2 scrollDelta{};    // wheel notches, y up
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};

// A drag begins once a press has moved a few pixels; it then takes the place of the
// click that the press would have made.
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};
class IScrollHandler {
  public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& e) = 0;
};

// Switches every control below its entity off at once, whatever their own flags say: a
// dialog that is closing takes no more presses.
class CanvasGroup : public Component {
  public:
    bool interactable = true;
};

// A control that can be made non-interactable.
class Selectable : public Component {
  public:
    bool interactable = true;
    // Its own flag and every canvas group above it.
    bool IsInteractable() const;
};

class Button : public Selectable, public IPointerClickHandler {
  public:
    BoundEvent<> onClick;
    void OnPointerClick(const PointerEventData& e) override;
    // A press from the keyboard: the same as a click, under the same conditions.
    void Press() { OnPointerClick({}); }
};

// Finds what the pointer is over and sends the interface's pointer notifications:
// down and up to the pressed element's handlers, click when the release lands on the
// element that was pressed and no drag began; drags to the nearest drag handler above the
// pressed element; the wheel to the nearest scroll handler under the pointer. Each world has
// its own, found with `World::eventSystem()`.
class EventSystem : public Component {
  public:
    // How far, in screen pixels, a press moves before it becomes a drag.
    float pixelDragThreshold = 10;

    // The topmost graphic under `screen` that takes pointer input, or null.
    Graphic* RaycastTop(Vec2 screen) const;
    bool IsPointerOverInterface() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void UpdateDrag(const PointerEventData& data);
    void SendScroll(const PointerEventData& data);

    Entity* pressed_ = nullptr;
    Ref<Object> pressedRef_;
    Entity* dragTarget_ = nullptr;
    Ref<Object> dragRef_;
    bool dragging_ = false;
    Vec2 pressPosition_{};
    Vec2 lastPosition_{};
};

}  // namespace engine
