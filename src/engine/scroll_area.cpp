/*
 * Drags, wheel turns and glides each become a target anchored position handed to MoveTo, which
 * holds it inside the ends, lays the content out and raises onMoved. The clamp compares content
 * and view as boxes in the content's parent space. While dragging, Update samples the speed into
 * velocity_, and after the release it spends that speed as a glide. RaiseIfMoved compares with the
 * last announced position and sizes, so Update also reports changes made elsewhere.
 */
#include "engine/scroll_area.h"

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "engine/world.h"

namespace engine {

namespace {

// Below this glide speed (content units per second) the content comes to rest.
constexpr float kRestSpeed = 1;
// Gaps up to this size count as none, so rounding in the corner transforms causes no correction.
constexpr float kEpsilon = 0.001f;

}  // namespace

// Callers dereference the result, so without a viewport this entity must carry a RectTransform of
// its own.
RectTransform* ScrollArea::View() const {
    return viewport ? viewport : entity()->GetComponent<RectTransform>();
}

namespace {

// The rectangle's corners carried into `space` (null: world).
void CornersIn(const RectTransform& rt, const Transform* space, Vec2& min, Vec2& max) {
    Vec3 c[4];
    rt.GetWorldCorners(c);
    // Inverted infinities let the first corner set both ends. Folding in all four corners gives
    // the enclosing box even when the rectangle is rotated in `space`.
    min = {INFINITY, INFINITY};
    max = {-INFINITY, -INFINITY};
    for (Vec3 w : c) {
        Vec3 p = space ? space->InverseTransformPoint(w) : w;
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
}

}  // namespace

ScrollArea::Bounds ScrollArea::ViewBounds() const {
    Bounds b;
    CornersIn(*View(), content->transform().parent(), b.min, b.max);
    return b;
}

ScrollArea::Bounds ScrollArea::ContentBounds() const {
    Bounds b;
    CornersIn(*content, content->transform().parent(), b.min, b.max);
    // Content smaller than the view counts as view-sized, grown away from its pivot, so a
    // short list rests against the end its pivot names.
    Bounds v = ViewBounds();
    Vec2 size = b.max - b.min;
    Vec2 view = v.max - v.min;
    Vec2 centre = (b.min + b.max) * 0.5f;
    if (view.x > size.x) {
        centre.x -= (view.x - size.x) * (content->pivot.x - 0.5f);
        size.x = view.x;
    }
    if (view.y > size.y) {
        // With pivot.y 1, content at 300..400 in a view of 0..400 has its centre moved from 350 by
        // 300 * 0.5 to 200. The box becomes 0..400 and matches the view, so the clamp leaves the
        // content at the top.
        centre.y -= (view.y - size.y) * (content->pivot.y - 0.5f);
        size.y = view.y;
    }
    return {centre - size * 0.5f, centre + size * 0.5f};
}

Vec2 ScrollArea::ClampOffset(Vec2 delta) const {
    Bounds b = ContentBounds();
    Bounds v = ViewBounds();
    Vec2 offset{};
    // A view of 0..400 and content at 50..1050 give minOffset -50, which closes the gap at the low
    // end; content at -700..300 gives maxOffset 100 for the high end. Both gaps cannot be open at
    // once, because ContentBounds is never smaller than the view.
    auto axis = [](float cmin, float cmax, float vmin, float vmax) {
        float minOffset = vmin - cmin;
        float maxOffset = vmax - cmax;
        if (minOffset < -kEpsilon)
            return minOffset;
        if (maxOffset > kEpsilon)
            return maxOffset;
        return 0.0f;
    };
    if (horizontal)
        offset.x = axis(b.min.x + delta.x, b.max.x + delta.x, v.min.x, v.max.x);
    if (vertical)
        offset.y = axis(b.min.y + delta.y, b.max.y + delta.y, v.min.y, v.max.y);
    return offset;
}

// The screen point is taken as a world position at z 0. Going through the parent's inverse
// transform puts pointer distances in the units of the anchored position, even under a scaled
// parent.
Vec2 ScrollArea::PointerInParent(Vec2 screen) const {
    const Transform* parent = content->transform().parent();
    Vec3 p = parent ? parent->InverseTransformPoint({screen.x, screen.y, 0})
                    : Vec3{screen.x, screen.y, 0};
    return {p.x, p.y};
}

bool ScrollArea::MoveTo(Vec2 position) {
    Vec2 current = content->anchoredPosition;
    if (!horizontal)
        position.x = current.x;
    if (!vertical)
        position.y = current.y;
    // The bounds are measured where the content stands now, so the clamp needs the move as a
    // difference. Going from 0 to 80 with an offset of -50 ends at 30.
    Vec2 offset = ClampOffset(position - current);
    position = position + offset;
    // A correction means an end was reached, so the speed on that axis is dropped while the other
    // axis may glide on.
    if (offset.x != 0)
        velocity_.x = 0;
    if (offset.y != 0)
        velocity_.y = 0;
    // Pushing against an end stops here, without a layout or an event.
    if (position == current)
        return false;
    content->anchoredPosition = position;
    content->Layout();
    RaiseIfMoved();
    return true;
}

void ScrollArea::RaiseIfMoved() {
    Vec2 position = content->anchoredPosition;
    Vec2 contentSize = content->size();
    Vec2 viewSize = View()->size();
    if (position == lastPosition_ && contentSize == lastContentSize_ && viewSize == lastViewSize_)
        return;
    // Stored before the event is raised, so a listener that moves the content again is compared
    // with this state and does not announce it twice.
    lastPosition_ = position;
    lastContentSize_ = contentSize;
    lastViewSize_ = viewSize;
    onMoved.Invoke(normalizedPosition());
}

Vec2 ScrollArea::normalizedPosition() const {
    if (!content)
        return {};
    Bounds b = ContentBounds();
    Bounds v = ViewBounds();
    auto axis = [](float cmin, float cmax, float vmin, float vmax) {
        // Content at -150..850 in a view of 0..400 has a range of 600 and a position of 150 / 600
        // = 0.25. Content that doesn't exceed the view has nothing to scroll and gives 0 instead
        // of a division by zero.
        float range = (cmax - cmin) - (vmax - vmin);
        return range <= kEpsilon ? 0.0f : (vmin - cmin) / range;
    };
    return {axis(b.min.x, b.max.x, v.min.x, v.max.x), axis(b.min.y, b.max.y, v.min.y, v.max.y)};
}

void ScrollArea::OnEnable() {
    if (!content)
        return;
    // Taking the present state as already announced keeps enabling from raising onMoved by itself.
    lastPosition_ = content->anchoredPosition;
    lastContentSize_ = content->size();
    lastViewSize_ = View()->size();
}

void ScrollArea::OnBeginDrag(const PointerEventData& e) {
    if (!content || !isActiveAndEnabled())
        return;
    // Taking hold of the content ends a glide still in progress.
    velocity_ = {};
    dragging_ = true;
    // From where the press began, so the content stays under the finger.
    pointerStart_ = PointerInParent(e.pressPosition);
    contentStart_ = content->anchoredPosition;
    previousPosition_ = contentStart_;
}

void ScrollArea::OnDrag(const PointerEventData& e) {
    if (!dragging_ || !content)
        return;
    // Measured from the press rather than from the last event, so movement lost against an end
    // doesn't shift the content relative to the pointer when it comes back.
    Vec2 moved = PointerInParent(e.position) - pointerStart_;
    MoveTo(contentStart_ + moved);
}

void ScrollArea::OnEndDrag(const PointerEventData&) {
    if (!dragging_)
        return;
    dragging_ = false;
    // A release in the frame of the last move still throws the content on.
    float dt = world().time.unscaledDeltaTime;
    // previousPosition_ dates from the last Update, so this is the movement not yet sampled. When
    // there is none, the speed already gathered stays as it is.
    Vec2 moved = content->anchoredPosition - previousPosition_;
    if (dt > 0 && (moved.x != 0 || moved.y != 0)) {
        float k = std::clamp(dt * 10, 0.0f, 1.0f);
        velocity_ = velocity_ + (moved / dt - velocity_) * k;
    }
    if (!inertia)
        velocity_ = {};
}

void ScrollArea::OnScroll(const PointerEventData& e) {
    if (!content || !isActiveAndEnabled())
        return;
    // Turning the wheel away from the player shows what lies above.
    Vec2 delta{e.scrollDelta.x, -e.scrollDelta.y};
    // A one-axis area follows whichever wheel direction turned further, so a sideways wheel also
    // scrolls a vertical list: a delta of (3, -1) becomes (0, 3).
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0;
    }
    MoveTo(content->anchoredPosition + delta * scrollSensitivity);
}

void ScrollArea::Update() {
    if (!content)
        return;
    float dt = world().time.unscaledDeltaTime;
    Vec2 position = content->anchoredPosition;
    if (dragging_) {
        if (dt > 0) {
            // Blending evens out jerky pointer movement. At dt 0.02, k is 0.2, so 10 units in a
            // frame (500 per second) raise a speed of 0 to 100; from dt 0.1 on, the newest sample
            // replaces the old speed entirely.
            float k = std::clamp(dt * 10, 0.0f, 1.0f);
            velocity_ = velocity_ + ((position - previousPosition_) / dt - velocity_) * k;
        }
        previousPosition_ = position;
    } else if (inertia && (velocity_.x != 0 || velocity_.y != 0)) {
        // The power makes the slowdown independent of the frame rate: at 0.135, two steps of half
        // a second keep about 0.367 each, which is 0.135 together.
        float keep = std::pow(decelerationRate, dt);
        velocity_ = velocity_ * keep;
        // Decay alone only approaches zero, so this cut-off is what ends the glide.
        if (std::fabs(velocity_.x) < kRestSpeed)
            velocity_.x = 0;
        if (std::fabs(velocity_.y) < kRestSpeed)
            velocity_.y = 0;
        MoveTo(position + velocity_ * dt);
    } else {
        velocity_ = {};
        // A content that shrank, or was moved by others, is brought back inside the ends.
        MoveTo(position);
    }
    // A position set from outside but within the ends makes MoveTo return early, so its layout has
    // to happen here before the event.
    if (content->anchoredPosition != lastPosition_)
        content->Layout();
    RaiseIfMoved();
}

}  // namespace engine
