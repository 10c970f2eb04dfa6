/*
 * Converts points between world, viewport and screen space for an orthographic camera. Viewport
 * space is the middle step, so the world to screen conversions simply chain two others. Only the
 * camera's position counts here, not its rotation or scale. While enabled, the camera is in the
 * world's camera list.
 */
#include "engine/camera.h"

#include <algorithm>

#include "engine/entity.h"
#include "engine/world.h"

namespace engine {

float Camera::pixelWidth() const {
    return world().screen.width * rect_.width;
}
float Camera::pixelHeight() const {
    return world().screen.height * rect_.height;
}

float Camera::aspect() const {
    float h = pixelHeight();
    // A view with no height reports a square aspect instead of dividing by zero.
    return h > 0 ? pixelWidth() / h : 1.0f;
}

// With size 5 and aspect 2 the view is 20 wide, so a point 5 right of the camera lands at 5 / 20 +
// 0.5 = 0.75.
Vec3 Camera::WorldToViewportPoint(Vec3 w) const {
    Vec3 c = transform().position();
    float halfH = orthographicSize_, halfW = orthographicSize_ * aspect();
    return {(w.x - c.x) / (2 * halfW) + 0.5f, (w.y - c.y) / (2 * halfH) + 0.5f, w.z - c.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    Vec3 c = transform().position();
    float halfH = orthographicSize_, halfW = orthographicSize_ * aspect();
    return {c.x + (v.x - 0.5f) * 2 * halfW, c.y + (v.y - 0.5f) * 2 * halfH, c.z + v.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
    // The camera's rectangle is a fraction of the screen: on a 1000 pixel width, x 0.5 and width
    // 0.5 start at 500, and pixel 750 becomes 0.5.
    float x0 = rect_.x * world().screen.width, y0 = rect_.y * world().screen.height;
    return {(s.x - x0) / pixelWidth(), (s.y - y0) / pixelHeight(), s.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
    float x0 = rect_.x * world().screen.width, y0 = rect_.y * world().screen.height;
    return {x0 + v.x * pixelWidth(), y0 + v.y * pixelHeight(), v.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 w) const {
    return ViewportToScreenPoint(WorldToViewportPoint(w));
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

void Camera::OnEnable() {
    world().cameras_.push_back(this);
}

void Camera::OnDisable() {
    auto& list = world().cameras_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

}  // namespace engine
