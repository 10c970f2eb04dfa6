#pragma once
// Re-deals the icons of the tiles on the board under a scale animation.
#include <functional>

#include "engine/component.h"
#include "engine/curve.h"
#include "engine/task.h"

namespace GameComponents {

class MapView;

class MapShuffleHelper : public engine::Component {
  public:
    MapView* mapView = nullptr;
    engine::AnimationCurve animCurve;
    float changeTime = 0;

    engine::TaskHandle ShuffleBoard(std::function<void()> callBack);

  private:
    engine::Task IEShuffleBoard(std::function<void()> callBack);
};

}  // namespace GameComponents
