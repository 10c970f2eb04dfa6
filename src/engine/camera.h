#pragma once
// Orthographic camera looking down +z from its position. Screen space is pixels with
// the origin at the lower-left; viewport space is 0..1 over the camera's rectangle;
// the z of a screen or viewport point is the distance in front of the camera.
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Camera : public Component {
  public:
    float orthographicSize = 5;  // half-height in world units
    int cullingMask = ~0;        // layers it renders
    float depth = 0;             // drawing order among cameras
    Color backgroundColor{0.1f, 0.1f, 0.12f, 1};
    bool clearColor = true;
    // The clear colour darkens towards the bottom of the view by this much, 0 to 1.
    float backgroundShade = 0;
    Rect rect{0, 0, 1, 1};  // viewport rectangle

    float aspect() const;
    float pixelWidth() const;
    float pixelHeight() const;

    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;

    bool RendersLayer(int layer) const { return (cullingMask & (1 << layer)) != 0; }

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
