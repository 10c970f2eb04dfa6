/*
 * Converts points, rotations and scales between an entity's local space and the world by walking
 * up the parent chain on each call. Nothing is cached, so a moved parent needs no update of its
 * children. World setters convert to local values and go through the local setters, which report
 * real changes to the owner.
 */
#include "engine/transform.h"

#include <cmath>
#include <numbers>

#include "engine/entity.h"
#include "engine/world.h"

namespace engine {

namespace {
// Counter-clockwise for positive degrees: (1, 0) turned by 90 becomes (0, 1).
Vec3 RotateZ(Vec3 v, float degrees) {
    if (degrees == 0)
        return v;
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
// A zero scale flattens an axis and has no inverse, so 0 stands in for infinity or NaN.
float SafeDiv(float a, float b) {
    return b == 0 ? 0 : a / b;
}
}  // namespace

void Transform::Changed() const {
    owner_->Moved();
}

void Transform::SetLocalPosition(Vec3 local) {
    const bool changed = !(local == localPosition_);
    localPosition_ = local;  // a zero's sign too, though it draws the same
    if (changed)
        Changed();
}

void Transform::SetLocalRotation(float degrees) {
    const bool changed = !(degrees == localRotation_);
    localRotation_ = degrees;  // a zero's sign too, though it draws the same
    if (changed)
        Changed();
}

void Transform::SetLocalScale(Vec3 scale) {
    const bool changed = !(scale == localScale_);
    localScale_ = scale;  // a zero's sign too, though it draws the same
    if (changed)
        Changed();
}

Transform* Transform::parent() const {
    Entity* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    // Scale, then rotate, then move: with scale 2, rotation 90 and position (10, 0), the point (1,
    // 0) becomes (2, 0), (0, 2), (10, 2).
    Vec3 inParent = localPosition_ + RotateZ(Vec3::Scale(localScale_, local), localRotation_);
    Transform* p = parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Transform* p = parent();
    return InverseTransformFromParent(p ? p->InverseTransformPoint(world) : world);
}

Vec3 Transform::InverseTransformFromParent(Vec3 inParent) const {
    // Undoes TransformPoint's steps in reverse order, so the division by scale must come last.
    Vec3 v = RotateZ(inParent - localPosition_, -localRotation_);
    return {SafeDiv(v.x, localScale_.x), SafeDiv(v.y, localScale_.y), SafeDiv(v.z, localScale_.z)};
}

Vec3 Transform::position() const {
    Transform* p = parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
    Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

float Transform::rotation() const {
    Transform* p = parent();
    // The sum is not wrapped: 350 under a parent at 20 gives 370.
    return localRotation_ + (p ? p->rotation() : 0.0f);
}

void Transform::SetRotation(float worldDegrees) {
    Transform* p = parent();
    SetLocalRotation(worldDegrees - (p ? p->rotation() : 0.0f));
}

Vec3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? Vec3::Scale(p->lossyScale(), localScale_) : localScale_;
}

}  // namespace engine
