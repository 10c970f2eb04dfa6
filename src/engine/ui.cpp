/*
 * Places interface rectangles and turns the mouse into press, drag, click and scroll calls. A
 * canvas scales its space to the screen, then walks its rectangles from parent to child, writing
 * each transform and recording the inputs so that an unchanged layout can be skipped. Sizes are
 * worked out upwards through the parents on demand, while positions are current only after a
 * layout; hit testing therefore lays out each canvas before it looks for the topmost graphic. The
 * event system keeps the press and drag state between frames and passes events to the nearest
 * ancestor that handles them.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "engine/world.h"

namespace engine {

float Canvas::scaleFactor() const {
    const Screen& s = world().screen;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1;
    // Blends the two ratios as logarithms, so doubling on one axis and halving on the other cancel
    // out at 0.5. With ratios 2 and 8 and a match of 0.5, the logs 1 and 3 blend to 2, giving a
    // factor of 4.
    float lw = std::log2(static_cast<float>(s.width) / referenceResolution.x);
    float lh = std::log2(static_cast<float>(s.height) / referenceResolution.y);
    return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

Vec2 Canvas::size() const {
    float f = scaleFactor();
    return {static_cast<float>(world().screen.width) / f,
            static_cast<float>(world().screen.height) / f};
}

void Canvas::OnEnable() {
    Layout();
}

void Canvas::Layout() {
    // RaycastTop calls this for each canvas on every query, so an unchanged layout has to be
    // cheap.
    if (LayoutHolds())
        return;
    float f = scaleFactor();
    transform().SetLocalPosition({0, 0, 0});
    transform().SetLocalScale({f, f, 1});
    previous_.swap(laidOut_);
    laidOut_.clear();
    bool resized = false;
    // The recursive call stands left of the ||, so a resized child does not short-circuit the
    // layout of its later siblings.
    for (Entity* child : entity()->children())
        if (auto* rt = child->GetComponent<RectTransform>())
            resized = rt->LayoutTree(&laidOut_) || resized;
    // Placements count their own changes; sizes and pivots show here first.
    if (laidOut_ != previous_)
        MarkChanged();
    const Screen& screen = world().screen;
    // A resize may have called listeners that altered rectangles already placed. Version 0 never
    // holds, so the next call lays out again, until a pass finds every size unchanged.
    laidOutVersion_ = resized ? 0 : world().hierarchyVersion();
    laidOutWidth_ = screen.width;
    laidOutHeight_ = screen.height;
    laidOutReference_ = referenceResolution;
    laidOutMatch_ = matchWidthOrHeight;
    laidOutScale_ = transform().localScale();
}

bool Canvas::LayoutHolds() const {
    const Screen& screen = world().screen;
    // The version is tested before the loop, which follows recorded raw pointers: they are used
    // only while hierarchyVersion is the one they were recorded under.
    if (laidOutVersion_ == 0 || laidOutVersion_ != world().hierarchyVersion() ||
        laidOutWidth_ != screen.width || laidOutHeight_ != screen.height ||
        !(laidOutReference_ == referenceResolution) || laidOutMatch_ != matchWidthOrHeight ||
        !(transform().localScale() == laidOutScale_) ||
        !(transform().localPosition() == Vec3{0, 0, 0}))
        return false;
    for (const LaidOut& l : laidOut_) {
        const RectTransform& rt = *l.rect;
        // Only x and y are compared, because layout carries z over and leaves depth to others.
        const Vec3& at = rt.transform().localPosition();
        if (!(rt.anchorMin == l.anchorMin) || !(rt.anchorMax == l.anchorMax) ||
            !(rt.pivot == l.pivot) || !(rt.sizeDelta == l.sizeDelta) ||
            !(rt.anchoredPosition == l.anchoredPosition) || at.x != l.position.x ||
            at.y != l.position.y)
            return false;
        // The grid's own settings are compared as well, since a change there does not show in the
        // children until Arrange runs.
        if (l.grid && (!(l.grid->cellSize == l.cellSize) || !(l.grid->spacing == l.spacing) ||
                       !(l.grid->padding == l.padding) || l.grid->columns != l.columns))
            return false;
    }
    return true;
}

std::vector<Canvas*> Canvas::AllSorted(const World& world) {
    auto all = world.FindObjectsOfType<Canvas>();
    // Stable, so canvases of equal order keep the order in which the world lists them; RaycastTop
    // lets the later one win.
    std::stable_sort(all.begin(), all.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    return all;
}

// A rectangle without a parent is measured against the screen in pixels. Under a parent with
// neither a rectangle nor a canvas the size is zero, so anchors add nothing and sizeDelta alone
// counts.
Vec2 RectTransform::ParentSize() const {
    Entity* p = entity()->parent();
    if (!p)
        return {static_cast<float>(world().screen.width),
                static_cast<float>(world().screen.height)};
    if (auto* rt = p->GetComponent<RectTransform>())
        return rt->size();
    if (auto* c = p->GetComponent<Canvas>())
        return c->size();
    return {0, 0};
}

// In the parent's local space: canvases put their origin at the lower-left corner,
// rectangles at their pivot.
Vec2 RectTransform::ParentRectMin() const {
    Entity* p = entity()->parent();
    if (p) {
        if (auto* rt = p->GetComponent<RectTransform>())
            return rt->rect().Min();
    }
    return {0, 0};
}

Vec2 RectTransform::size() const {
    Vec2 ps = ParentSize();
    // Anchors that coincide make sizeDelta the size itself; spread anchors make it a difference:
    // across a parent 400 wide, anchors 0 to 1 with sizeDelta -20 give 380.
    return {(anchorMax.x - anchorMin.x) * ps.x + sizeDelta.x,
            (anchorMax.y - anchorMin.y) * ps.y + sizeDelta.y};
}

Rect RectTransform::rect() const {
    Vec2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// Where the pivot sits in the parent's space when the anchored position is zero.
Vec2 RectTransform::AnchorReference() const {
    Vec2 ps = ParentSize();
    Vec2 pmin = ParentRectMin();
    // With a parent 400 wide and its pivot in the middle, pmin.x is -200; anchors 0.25 and 0.75
    // fall at -100 and 100, and a pivot of 0.5 lands at 0.
    Vec2 amin{pmin.x + anchorMin.x * ps.x, pmin.y + anchorMin.y * ps.y};
    Vec2 amax{pmin.x + anchorMax.x * ps.x, pmin.y + anchorMax.y * ps.y};
    return {amin.x + (amax.x - amin.x) * pivot.x, amin.y + (amax.y - amin.y) * pivot.y};
}

void RectTransform::SetLocalPosition(Vec2 local) {
    // Solves LayoutTree's placement for anchoredPosition, so the next layout keeps the rectangle
    // here instead of moving it back.
    anchoredPosition = local - AnchorReference();
    transform().SetLocalPosition({local.x, local.y, transform().localPosition().z});
}

void RectTransform::Layout() {
    LayoutTree(nullptr);
}

bool RectTransform::LayoutTree(std::vector<Canvas::LaidOut>* record) {
    Vec2 pos = AnchorReference() + anchoredPosition;
    transform().SetLocalPosition({pos.x, pos.y, transform().localPosition().z});
    auto* grid = entity()->GetComponent<GridLayoutGroup>();
    // Must come before the descent below: it writes the children's anchors, sizes and positions,
    // which their own LayoutTree calls then read.
    if (grid)
        grid->Arrange(*this);
    if (record) {
        Canvas::LaidOut l{this, anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition,
                          pos,  grid,      {},        {},    {},        0};
        if (grid) {
            l.cellSize = grid->cellSize;
            l.spacing = grid->spacing;
            l.padding = grid->padding;
            l.columns = grid->columns;
        }
        record->push_back(l);
    }
    bool resized = false;
    Vec2 s = size();
    if (s != lastSize_) {
        // A negative stored width marks a rectangle not laid out before; its first size is not
        // announced to listeners.
        bool first = lastSize_.x < 0;
        // Stored before the listeners run, so one that lays this rectangle out again at the same
        // size does not cause a second announcement. The children still have their old placement
        // at that point.
        lastSize_ = s;
        resized = true;
        MarkChanged();
        if (!first)
            for (auto* l : entity()->GetComponents<IRectDimensionsListener>())
                l->OnRectTransformDimensionsChange();
    }
    for (Entity* child : entity()->children())
        if (auto* rt = child->GetComponent<RectTransform>())
            resized = rt->LayoutTree(record) || resized;
    return resized;
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    Rect r = rect();
    const Transform& t = transform();
    // Clockwise from the lower-left corner, before any rotation or mirroring by the transform.
    out[0] = t.TransformPoint({r.x, r.y, 0});
    out[1] = t.TransformPoint({r.x, r.y + r.height, 0});
    out[2] = t.TransformPoint({r.x + r.width, r.y + r.height, 0});
    out[3] = t.TransformPoint({r.x + r.width, r.y, 0});
}

Rect RectTransform::ScreenRect() const {
    Vec3 c[4];
    GetWorldCorners(c);
    // The extremes of all four corners are needed because rotation or a negative scale can make
    // any of them the lowest or highest. The result is the upright box around the rectangle.
    float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    float x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
    float y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    return {x0, y0, x1 - x0, y1 - y0};
}

void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float s) {
    Vec2 ps = ParentSize();
    // Solves size() for sizeDelta: 300 wide in a parent 400 wide with anchors 0 to 1 gives -100.
    // Children and listeners follow at the next layout.
    if (horizontal)
        sizeDelta.x = s - (anchorMax.x - anchorMin.x) * ps.x;
    else
        sizeDelta.y = s - (anchorMax.y - anchorMin.y) * ps.y;
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

// Fills rows from the top-left and overwrites the children's anchors, pivot, size and position on
// each layout. Inactive children and those without a rectangle take no cell. With 3 columns, cells
// of 100, spacing 10 and padding 5, index 4 is column 1, row 1, placed at (115, -115).
void GridLayoutGroup::Arrange(RectTransform&) {
    int index = 0;
    int cols = std::max(1, columns);
    for (Entity* child : entity()->children()) {
        if (!child->activeSelf())
            continue;
        auto* rt = child->GetComponent<RectTransform>();
        if (!rt)
            continue;
        int col = index % cols, row = index / cols;
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->pivot = {0, 1};
        rt->sizeDelta = cellSize;
        rt->anchoredPosition = {padding.x + col * (cellSize.x + spacing.x),
                                -(padding.y + row * (cellSize.y + spacing.y))};
        ++index;
    }
}

Rect RectMask::ScreenRect() const {
    auto* rt = entity()->GetComponent<RectTransform>();
    return rt ? rt->ScreenRect() : Rect{};
}

bool ClipRectOf(const Entity& e, Rect& out) {
    bool clipped = false;
    for (const Entity* at = &e; at; at = at->parent()) {
        auto* mask = at->GetComponent<RectMask>();
        if (!mask || !mask->isActiveAndEnabled())
            continue;
        Rect r = mask->ScreenRect();
        // The first mask is assigned, not intersected, because out need not hold anything yet; it
        // stays untouched when no mask applies.
        out = clipped ? out.Intersect(r) : r;
        clipped = true;
    }
    return clipped;
}

bool Selectable::IsInteractable() const {
    if (!interactable)
        return false;
    // One blocking group anywhere up the chain is enough; a group nearer to the control cannot
    // allow it again.
    for (Entity* e = entity(); e; e = e->parent())
        if (auto* group = e->GetComponent<CanvasGroup>(); group && !group->interactable)
            return false;
    return true;
}

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable() && isActiveAndEnabled())
        onClick.Invoke();
}

void EventSystem::OnEnable() {
    world().eventSystem_ = this;
    // The hook captures this object, so it must be removed when this system is disabled.
    world().input.SetOverUiHook([this](Vec2 p) { return RaycastTop(p) != nullptr; });
}

void EventSystem::OnDisable() {
    // If another system has been enabled since, the pointer and the hook are already its own and
    // must stay.
    if (world().eventSystem_ == this) {
        world().eventSystem_ = nullptr;
        world().input.SetOverUiHook(nullptr);
    }
}

Graphic* EventSystem::RaycastTop(Vec2 screen) const {
    Graphic* top = nullptr;
    for (Canvas* canvas : Canvas::AllSorted(world())) {
        canvas->Layout();
        // Later in hierarchy order is drawn later, so it is on top.
        for (Graphic* g : canvas->entity()->GetComponentsInChildren<Graphic>(false)) {
            if (!g->raycastTarget || !g->isActiveAndEnabled())
                continue;
            auto* rt = g->entity()->GetComponent<RectTransform>();
            if (!rt || !rt->ScreenRect().Contains(screen))
                continue;
            Rect clip;
            if (ClipRectOf(*g->entity(), clip) && !clip.Contains(screen))
                continue;
            // No early exit: later matches overwrite earlier ones, so the last in drawing order is
            // returned.
            top = g;
        }
    }
    return top;
}

bool EventSystem::IsPointerOverInterface() const {
    return RaycastTop(world().input.mousePosition) != nullptr;
}

namespace {
template <class H>
Entity* FindHandler(Entity* e) {
    for (; e; e = e->parent())
        if (e->GetComponent<H>())
            return e;
    return nullptr;
}
}  // namespace

void EventSystem::Update() {
    const Input& in = world().input;
    PointerEventData data{in.mousePosition, pressPosition_, in.mousePosition - lastPosition_,
                          in.mouseScrollDelta};
    if (in.GetMouseButtonDown(0)) {
        Graphic* hit = RaycastTop(in.mousePosition);
        pressed_ = hit ? hit->entity() : nullptr;
        pressedRef_.Reset(pressed_);
        pressPosition_ = in.mousePosition;
        // data was built with the previous press position and the movement before this press, so
        // both are reset here.
        data.pressPosition = pressPosition_;
        data.delta = {};
        dragging_ = false;
        dragTarget_ = pressed_ ? FindHandler<IDragHandler>(pressed_) : nullptr;
        dragRef_.Reset(dragTarget_);
        if (pressed_) {
            if (Entity* h = FindHandler<IPointerDownHandler>(pressed_))
                for (auto* c : h->GetComponents<IPointerDownHandler>())
                    c->OnPointerDown(data);
        }
    } else if (in.GetMouseButton(0) && pressed_) {
        UpdateDrag(data);
    }
    // Not an else branch, so a press and release within one frame still make a click.
    if (in.GetMouseButtonUp(0) && pressed_) {
        // The last movement counts before the release: if it crosses the threshold, the gesture
        // becomes a drag and gives no click.
        UpdateDrag(data);
        bool dragged = dragging_;
        if (dragging_ && dragRef_)
            for (auto* c : dragTarget_->GetComponents<IEndDragHandler>())
                c->OnEndDrag(data);
        dragging_ = false;
        dragTarget_ = nullptr;
        dragRef_.Reset();
        // The press is moved to a local and the members are cleared first, so the up and click
        // handlers run with no press pending.
        Entity* pressed = pressedRef_ ? pressed_ : nullptr;
        pressed_ = nullptr;
        pressedRef_.Reset();
        if (pressed) {
            if (Entity* h = FindHandler<IPointerUpHandler>(pressed))
                for (auto* c : h->GetComponents<IPointerUpHandler>())
                    c->OnPointerUp(data);
            Graphic* hit = RaycastTop(in.mousePosition);
            Entity* clickTarget = FindHandler<IPointerClickHandler>(pressed);
            // Press and release may hit different graphics as long as both lead to the same click
            // handler, such as a button's icon and its label.
            if (!dragged && hit && clickTarget &&
                FindHandler<IPointerClickHandler>(hit->entity()) == clickTarget)
                for (auto* c : clickTarget->GetComponents<IPointerClickHandler>())
                    c->OnPointerClick(data);
        }
    }
    if (in.mouseScrollDelta.x != 0 || in.mouseScrollDelta.y != 0)
        SendScroll(data);
    lastPosition_ = in.mousePosition;
}

void EventSystem::UpdateDrag(const PointerEventData& data) {
    if (!dragRef_)
        return;
    if (!dragging_) {
        Vec2 moved = data.position - pressPosition_;
        // Measured from the press, not per frame, so slow movement adds up: an offset of (3, 4) is
        // 5 and starts a drag at a threshold of 5.
        if (std::hypot(moved.x, moved.y) < pixelDragThreshold)
            return;
        dragging_ = true;
        for (auto* c : dragTarget_->GetComponents<IBeginDragHandler>())
            c->OnBeginDrag(data);
    }
    // A pointer held still sends no OnDrag. The delta covers this frame only, so the distance
    // moved before the threshold is not in the first one.
    if (data.delta.x == 0 && data.delta.y == 0)
        return;
    for (auto* c : dragTarget_->GetComponents<IDragHandler>())
        c->OnDrag(data);
}

void EventSystem::SendScroll(const PointerEventData& data) {
    Graphic* hit = RaycastTop(data.position);
    if (!hit)
        return;
    if (Entity* h = FindHandler<IScrollHandler>(hit->entity()))
        for (auto* c : h->GetComponents<IScrollHandler>())
            c->OnScroll(data);
}

}  // namespace engine
