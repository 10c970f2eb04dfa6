#pragma once
// Fits the orthographic board camera so the whole board, with margins, shows between the top
// and the bottom interface bands, whatever the screen's aspect ratio.
#include "board/ui_viewport_anchor_instance.h"
#include "engine/camera.h"
#include "engine/component.h"
#include "engine/event.h"
#include "engine/math.h"

namespace GameComponents {

class MapCameraView : public engine::Component {
  public:
    struct Padding {
        float top = 0;
        float right = 0;
        float bottom = 0;
        float left = 0;
    };

    engine::Camera* cam = nullptr;
    Padding padding;
    float paddingTopPercent = 0;
    float paddingBotPercent = 0;
    float minWidth = 0;
    UiViewPortAnchorInstance* topOfBot = nullptr;
    UiViewPortAnchorInstance* botOfTop = nullptr;

    engine::Camera* Cam() const { return cam; }
    void Init(engine::Vec2 boardBoundsMin, engine::Vec2 boardBoundsMax);
    // Corners of the view in the local space of this component's entity.
    engine::Vec2 Min() const;
    engine::Vec2 Max() const;
    float PaddingTopPercent() const { return paddingTopPercent; }
    float PaddingBotPercent() const { return paddingBotPercent; }
    // The board as framed at the last Init: widened to `minWidth`, with the padding, in world
    // units. What an interface layout needs to know how large the board will be drawn.
    engine::Vec2 FramedBoardSize() const;
    // Raised after every refit, so what stands in the camera's view can follow it.
    engine::Event<>& OnFitted() { return _onFitted; }

  protected:
    void OnDestroy() override;

  private:
    void UpdateForLastData();
    void UpdateCameraSize(engine::Vec2 min, engine::Vec2 max);
    engine::Vec2 Size() const;

    engine::Vec2 _lastInitBoardBoundsMin{};
    engine::Vec2 _lastInitBoardBoundsMax{};
    engine::Event<> _onFitted;
};

}  // namespace GameComponents
