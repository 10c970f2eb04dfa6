#pragma once
// A row of stars that can be lit at once or one after another.
#include <vector>

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/task.h"

namespace GameComponents {

class AStarView : public engine::Component {
  public:
    engine::Entity* onView = nullptr;  // shown while the star is lit
    // Shown while it is not: a lit star never stands over its unlit twin, so it is seen
    // against what is behind the row.
    engine::Entity* offView = nullptr;

    void SetOn(bool on);
};

class StarView : public engine::Component {
  public:
    std::vector<AStarView*> stars;  // left to right
    float delayTimeStart = 0;       // seconds before the first star
    float delayTimeForAnim = 0;     // seconds between stars

    const std::vector<AStarView*>& GetStars() const { return stars; }
    // Star i is lit exactly when i < count.
    void SetStar(int count);
    // Restarts the one-by-one reveal; an earlier reveal still running is cancelled.
    void PlayAnimSetStar(int count);

  private:
    // Lasts delayTimeStart + stars × delayTimeForAnim whatever the count, so the popup's
    // timing does not depend on the result.
    engine::Task IEPlayAnimSetStar(int count);
};

}  // namespace GameComponents
