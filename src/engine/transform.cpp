/*
 * Converts positions, rotations and scales between local and world space by recursing through the
 * parents. Nothing is cached, so a moved parent affects the next query at once. Outgoing points
 * are scaled, rotated, then moved at each level; incoming points undo this in reverse, outermost
 * ancestor first.
 */
#include "engine/transform.h"

#include <cmath>
#include <numbers>

#include "engine/entity.h"

namespace engine {

namespace {
Vec3 RotateZ(Vec3 v, float degrees) {
    if (degrees == 0)
        return v;
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
// A zero scale has no inverse, so that axis yields 0 instead of infinity or NaN.
float SafeDiv(float a, float b) {
    return b == 0 ? 0 : a / b;
}
}  // namespace

Transform* Transform::parent() const {
    Entity* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 inParent = localPosition + RotateZ(Vec3::Scale(localScale, local), localRotation);
    Transform* p = parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Transform* p = parent();
    Vec3 inParent = p ? p->InverseTransformPoint(world) : world;
    Vec3 v = RotateZ(inParent - localPosition, -localRotation);
    return {SafeDiv(v.x, localScale.x), SafeDiv(v.y, localScale.y), SafeDiv(v.z, localScale.z)};
}

Vec3 Transform::position() const {
    Transform* p = parent();
    return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
    Transform* p = parent();
    localPosition = p ? p->InverseTransformPoint(world) : world;
}

float Transform::rotation() const {
    Transform* p = parent();
    return localRotation + (p ? p->rotation() : 0.0f);
}

void Transform::SetRotation(float worldDegrees) {
    Transform* p = parent();
    localRotation = worldDegrees - (p ? p->rotation() : 0.0f);
}

// Leaves rotation out: a child turned 90 degrees under a parent scaled {2, 1, 1} reports x as 2,
// though its x axis runs along the parent's y.
Vec3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? Vec3::Scale(p->lossyScale(), localScale) : localScale;
}

}  // namespace engine
