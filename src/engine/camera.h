#pragma once
// Orthographic camera looking down +z from its position. Screen space is pixels with
// the origin at the lower-left; viewport space is 0..1 over the camera's rectangle;
// the z of a screen or viewport point is the distance in front of the camera.
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Camera : public Component {
  public:
    float orthographicSize() const { return orthographicSize_; }  // half-height in world units
    void SetOrthographicSize(float size) { Assign(orthographicSize_, size); }
    int cullingMask() const { return cullingMask_; }  // layers it renders
    void SetCullingMask(int mask) { Assign(cullingMask_, mask); }
    float depth() const { return depth_; }  // drawing order among cameras
    void SetDepth(float depth) { Assign(depth_, depth); }
    Color backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color color) { Assign(backgroundColor_, color); }
    bool clearColor() const { return clearColor_; }
    void SetClearColor(bool clear) { Assign(clearColor_, clear); }
    // The clear colour darkens towards the bottom of the view by this much, 0 to 1.
    float backgroundShade() const { return backgroundShade_; }
    void SetBackgroundShade(float shade) { Assign(backgroundShade_, shade); }
    Rect rect() const { return rect_; }  // viewport rectangle
    void SetRect(Rect rect) { Assign(rect_, rect); }

    float aspect() const;
    float pixelWidth() const;
    float pixelHeight() const;

    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;

    bool RendersLayer(int layer) const { return (cullingMask_ & (1 << layer)) != 0; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    float orthographicSize_ = 5;
    int cullingMask_ = ~0;
    float depth_ = 0;
    Color backgroundColor_{0.1f, 0.1f, 0.12f, 1};
    bool clearColor_ = true;
    float backgroundShade_ = 0;
    Rect rect_{0, 0, 1, 1};
};

}  // namespace engine
