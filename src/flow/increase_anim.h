#pragma once
// The bonus count-up and the rank change of the level-completed popup. The popup's own
// animation drives the two fractions; this component only turns them into labels.
#include <cstdint>

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/ui.h"

namespace GameComponents {

class IncreaseAnim : public engine::Component {
  public:
    engine::Text* textScore = nullptr;
    engine::Text* textRank = nullptr;
    engine::Entity* noInternetIcon = nullptr;
    // Animated from outside; read every frame.
    float percentBonusScore = 0;
    float percentRank = 0;

    // A negative rank means no top list to place the player: the icon shows instead of the
    // rank. A rank of 0 shows neither.
    void Setup(int scoreBonus, int oldRank, int newRank);

  protected:
    void Update() override;

  private:
    void SetBonusPercent(float percent);
    void SetRankPercent(float percent);

    std::int32_t _scoreBonus = 0;
    std::int32_t _oldRank = 0;
    std::int32_t _newRank = 0;
};

}  // namespace GameComponents
