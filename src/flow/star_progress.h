#pragma once
// A progress bar with star marks at fractions of its length; the lit stars follow the
// displayed fraction as it eases towards its target.
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/task.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace GameComponents {

class StarView;
class StarProgressView;

// Lists of thresholds are shared, not copied: a view keeps the list it was given.
using StarPercentList = std::shared_ptr<std::vector<float>>;

class StarProgressConfig : public engine::Asset {
  public:
    std::vector<float> starPercent;  // thresholds as fractions of the bar

    // A new list each call.
    StarPercentList GetStarPercent() const;
};

class StarProgressInstance : public engine::Asset {
  public:
    StarProgressView* Instance() const { return _instance.Get(); }
    void SetInstance(StarProgressView* value) { _instance.Reset(value); }

  private:
    engine::Ref<StarProgressView> _instance;
};

class StarProgressView : public engine::Component {
  public:
    static constexpr float kEpsilon = 1e-4f;
    // Per frame, not per second: the bar's speed follows the frame rate.
    static constexpr float kMaxDelta = 0.01f;

    StarProgressInstance* instanceObject = nullptr;
    StarView* starView = nullptr;
    engine::RectTransform* innerProgressRect = nullptr;
    engine::BoundEvent<float> actionSetPercent;  // the displayed fraction; drives the fill

    // Shows `startPercent` at once and places the star marks.
    void Setup(StarPercentList starPercent, float startPercent);
    void SetPercent(float percent);

    float CurrentPercent() const { return _currentPercent; }
    float TargetPercent() const { return _targetPercent; }

  protected:
    void OnEnable() override;

  private:
    void SetPercentImmediately(float percent);
    void UpdateView();
    int GetStar(float percent) const;
    void SetPositionOfStars(const std::vector<float>& starPercent);
    engine::Task IeUpdate();

    StarPercentList _starPercent = std::make_shared<std::vector<float>>();
    float _currentPercent = 0;
    float _targetPercent = 0;
    engine::TaskHandle _easing;
};

}  // namespace GameComponents
