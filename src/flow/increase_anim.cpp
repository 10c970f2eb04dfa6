/*
 * Turns two animated fractions into label text: Setup stores one result's numbers, and Update
 * rewrites both labels from them.
 */
#include "flow/increase_anim.h"

#include <fmt/format.h>

#include <algorithm>

#include "flow/round_half_even.h"

namespace GameComponents {

void IncreaseAnim::Setup(int scoreBonus, int oldRank, int newRank) {
    _scoreBonus = scoreBonus;
    _oldRank = oldRank;
    _newRank = newRank;
    if (noInternetIcon)
        noInternetIcon->SetActive(newRank < 0);
    // Update goes on writing this text while the label is disabled, so disabling it is what hides
    // "#0" or "#-1".
    if (textRank)
        textRank->SetEnabled(newRank > 0);
    entity()->SetActive(true);
}

void IncreaseAnim::Update() {
    SetBonusPercent(percentBonusScore);
    SetRankPercent(percentRank);
}

// Not clamped: an animation that overshoots shows the overshoot.
void IncreaseAnim::SetBonusPercent(float percent) {
    if (textScore)
        textScore->SetText(
            fmt::format("+{0}", RoundHalfEven(static_cast<float>(_scoreBonus) * percent)));
}

void IncreaseAnim::SetRankPercent(float percent) {
    if (!textRank)
        return;
    // The clamp keeps the label between the two ranks: from 50 to 40, a fraction of 0.5 gives 45
    // and 1.2 still gives 40.
    float rank = static_cast<float>(_oldRank) +
                 static_cast<float>(_newRank - _oldRank) * std::clamp(percent, 0.0f, 1.0f);
    textRank->SetText(fmt::format("#{0}", RoundHalfEven(rank)));
}

}  // namespace GameComponents
