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

    Vec3 localPosition{};
    float localRotation = 0;  // degrees about z
    Vec3 localScale{1, 1, 1};

    Vec3 position() const;  // world
    void SetPosition(Vec3 world);
    float rotation() const;  // world, degrees
    void SetRotation(float worldDegrees);
    Vec3 lossyScale() const;

    // Point conversions between this node's local space and world space.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

  private:
    Entity* owner_;
};

}  // namespace engine
