#pragma once
// Placement of an entity: local position (depth matters: z), rotation about z in
// degrees, and scale, relative to the parent entity.
#include "engine/math.h"

namespace engine {

class Entity;

class Transform {
  public:
    explicit Transform(Entity* owner) : owner_(owner) {}

    Entity* entity() const { return owner_; }
    Transform* parent() const;

    // Relative to the parent. Drawing reads them, so each write that changes one counts as a
    // change of the world's picture (World::changeCount).
    const Vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 local);
    float localRotation() const { return localRotation_; }  // degrees about z
    void SetLocalRotation(float degrees);
    const Vec3& localScale() const { return localScale_; }
    void SetLocalScale(Vec3 scale);

    Vec3 position() const;  // world
    void SetPosition(Vec3 world);
    float rotation() const;  // world, degrees
    void SetRotation(float worldDegrees);
    Vec3 lossyScale() const;

    // Point conversions between this node's local space and world space.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    // The last step of InverseTransformPoint: a point in the parent's space (the world's,
    // without a parent) into this node's.
    Vec3 InverseTransformFromParent(Vec3 inParent) const;

  private:
    void Changed() const;
    Entity* owner_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
};

}  // namespace engine
