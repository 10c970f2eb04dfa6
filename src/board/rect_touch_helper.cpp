/*
 * Gives an entity a touchable rectangle and tells whether the pointer lies in it. While enabled,
 * the rectangle is registered with one shared controller, which is made on first need. Hit tests
 * go through the first camera that renders the entity's layer and sees the rectangle; the pointer
 * is turned into a world point and then carried down the parent chain. PointerPlaces keeps recent
 * steps of that chain, so rectangles with common parents can share the work.
 */
#include "board/rect_touch_helper.h"

#include <iterator>

#include "board/rect_touch_helper_controller.h"
#include "engine/entity.h"
#include "engine/world.h"

namespace GameComponents {

// The holder is put in the persistent scene, where the next call finds it among the roots instead
// of making a second one.
RectTouchHelperController* RectTouchHelper::Controller() const {
    engine::World& w = world();
    for (engine::Entity* root : w.persistentScene()->GetRootEntities())
        if (auto* controller = root->GetComponent<RectTouchHelperController>())
            return controller;
    engine::Entity* holder = w.CreateEntity("RectTouchHelperController");
    w.DontDestroyOnLoad(holder);
    return holder->AddComponent<RectTouchHelperController>();
}

void RectTouchHelper::OnEnable() {
    _controller.Reset(Controller());
    _controller->AddCollider(this);
    // Forgetting the camera makes the next use search again, as the view may have changed while
    // this was disabled.
    _currentCamera.Reset();
    Pressing = false;
}

void RectTouchHelper::OnDisable() {
    // The controller may have been destroyed first; the Ref then reads empty and there is nothing
    // to leave.
    if (RectTouchHelperController* controller = _controller.Get())
        controller->RemoveCollider(this);
    _controller.Reset();
}

engine::Vec2 RectTouchHelper::Offset() const {
    engine::Vec3 s = transform().localScale();
    return {offset.x * s.x, offset.y * s.y};
}

engine::Vec2 RectTouchHelper::Size() const {
    engine::Vec3 s = transform().localScale();
    return {size.x * s.x, size.y * s.y};
}

engine::Vec2 RectTouchHelper::Center() const {
    engine::Vec3 p = transform().position();
    return engine::Vec2{p.x, p.y} + Offset();
}

engine::Vec2 RectTouchHelper::Min() const {
    return Center() - Size() / 2;
}
engine::Vec2 RectTouchHelper::Max() const {
    return Center() + Size() / 2;
}

bool RectTouchHelper::IsVisibleRect(engine::Vec3 viewportMin, engine::Vec3 viewportMax) {
    // Overlap is enough: a span from 0.9 to 1.2 is visible, one from 1.1 to 1.3 is not.
    return !(viewportMax.x < 0 || viewportMin.x > 1 || viewportMin.y > 1 || viewportMax.y < 0);
}

engine::Camera* RectTouchHelper::CurrentCamera() {
    // A found camera is kept without testing visibility again; a failed search is not remembered,
    // so the next call repeats it.
    if (_currentCamera)
        return _currentCamera.Get();
    engine::Vec2 mn = Min(), mx = Max();
    for (engine::Camera* cam : world().allCameras()) {
        if (!cam->RendersLayer(entity()->layer()))
            continue;
        engine::Vec3 vmin = cam->WorldToViewportPoint({mn.x, mn.y, 0});
        engine::Vec3 vmax = cam->WorldToViewportPoint({mx.x, mx.y, 0});
        if (IsVisibleRect(vmin, vmax)) {
            _currentCamera.Reset(cam);
            return cam;
        }
    }
    return nullptr;
}

bool RectTouchHelper::IsCameraRendering() {
    engine::Camera* cam = CurrentCamera();
    return cam && cam->entity()->activeInHierarchy() && cam->enabled();
}

RectTouchHelper::PointerPlaces::PointerPlaces(const engine::Camera& camera, engine::Vec2 pointer) {
    const engine::Vec3 w = camera.ScreenToWorldPoint({pointer.x, pointer.y, 0});
    world_ = {w.x, w.y, 0};
}

// Stored places hold for one camera, one pointer position and nodes that have not moved, so an
// object must not outlive the moment it was made for.
engine::Vec3 RectTouchHelper::PointerPlaces::In(const engine::Transform* node) {
    if (!node)
        return world_;
    for (const Place& p : latest_)
        if (p.node == node)
            return p.pointer;
    // As Transform::InverseTransformPoint works it out, step by step from the world down.
    const engine::Vec3 pointer = node->InverseTransformFromParent(In(node->parent()));
    // The recursive call has already stored the parents, and `next_` wraps round to overwrite the
    // oldest entry.
    latest_[next_] = {node, pointer};
    next_ = (next_ + 1) % std::size(latest_);
    return pointer;
}

bool RectTouchHelper::ContainsInParent(engine::Vec3 pointerInParent) const {
    const engine::Vec3 local = transform().InverseTransformFromParent(pointerInParent);
    engine::Vec2 off = Offset(), sz = Size();
    // The comparison is strict, so a point on the edge is outside and a rectangle of zero size
    // contains nothing.
    return std::abs(local.x - off.x) < sz.x / 2 && std::abs(local.y - off.y) < sz.y / 2;
}

engine::Vec2 RectTouchHelper::MouseViewPort() {
    engine::Vec2 m = world().input.mousePosition;
    engine::Vec3 v = CurrentCamera()->ScreenToViewportPoint({m.x, m.y, 0});
    return {v.x, v.y};
}

bool RectTouchHelper::IsMouseInRect() {
    engine::Camera* cam = CurrentCamera();
    if (!cam)
        return false;
    PointerPlaces places(*cam, world().input.mousePosition);
    return ContainsInParent(places.In(transform().parent()));
}

float RectTouchHelper::DistanceToCamera() {
    engine::Camera* cam = CurrentCamera();
    // -1 stands for no camera; otherwise the result is the signed difference along world z.
    if (!cam)
        return -1;
    return transform().position().z - cam->transform().position().z;
}

}  // namespace GameComponents
