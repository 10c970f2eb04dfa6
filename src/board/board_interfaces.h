#pragma once
// What the board asks of the components below it at start-up, and what it asks of a tile.
#include "engine/event.h"
#include "engine/math.h"
#include "engine/render.h"
#include "engine/transform.h"

namespace engine {
class Camera;
}

namespace GameComponents {

class INeedSetup {
  public:
    virtual ~INeedSetup() = default;
    virtual void Setup() = 0;
};

class INeedPreSetup {
  public:
    virtual ~INeedPreSetup() = default;
    virtual void PreSetup(int mapIndex) = 0;
};

class INeedCamera {
  public:
    virtual ~INeedCamera() = default;
    virtual void SetupCamera(engine::Camera* camera) = 0;
};

class IHaveIcon {
  public:
    virtual ~IHaveIcon() = default;
    virtual int IconIndex() const = 0;
    virtual void SetIconIndex(int value) = 0;
};

class IClickable {
  public:
    virtual ~IClickable() = default;
    virtual engine::Event<>& OnRequestCollect() = 0;
    virtual void ClearEventOnTouch() = 0;
};

class ICellView : public virtual INeedSetup {
  public:
    virtual void Hide() = 0;
    virtual void Show() = 0;
    virtual bool Showing() const = 0;
    // Raised when the tile comes onto the board or leaves it (shown or hidden, with the
    // board or alone).
    virtual engine::Event<>& OnShownChanged() = 0;
    virtual engine::Vec3 LocalPosition() const = 0;
    virtual void SetLocalPosition(engine::Vec3 value) = 0;
    virtual engine::Vec3 GetWorldPosition() const = 0;
    virtual bool CanCollect() const = 0;
    virtual void SetCanCollect(bool value) = 0;
    virtual engine::Transform& Transform() = 0;
};

// INeedSetup is reached both directly and through ICellView. Virtual inheritance on both paths
// keeps one shared base, so a single Setup override serves them and converting a tile to
// INeedSetup is not ambiguous.
class IIconCellView : public virtual ICellView,
                      public virtual INeedSetup,
                      public IClickable,
                      public IHaveIcon,
                      public INeedCamera {
  public:
    virtual engine::MaterialPropertyBlock& Mpb() = 0;
    virtual engine::Material* SharedMaterial() const = 0;
    virtual void SetColorAsActive() = 0;
};

}  // namespace GameComponents
