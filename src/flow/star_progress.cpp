#include "flow/star_progress.h"

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "flow/star_view.h"

namespace GameComponents {

StarPercentList StarProgressConfig::GetStarPercent() const {
    return std::make_shared<std::vector<float>>(starPercent);
}

void StarProgressView::OnEnable() {
    // The view enabled last takes the place of an earlier one in the shared asset.
    if (instanceObject)
        instanceObject->SetInstance(this);
}

void StarProgressView::Setup(StarPercentList starPercent, float startPercent) {
    _starPercent = starPercent ? std::move(starPercent) : std::make_shared<std::vector<float>>();
    _currentPercent = _targetPercent = startPercent;
    UpdateView();
    SetPositionOfStars(*_starPercent);
}

void StarProgressView::SetPercent(float percent) {
    _targetPercent = percent;
    // The easing runs only while the bar is off its target, so a settled bar leaves an idle
    // window asleep. A hidden bar shows the target when it is set up again.
    if (std::fabs(_targetPercent - _currentPercent) > kEpsilon && !_easing.IsRunning() &&
        entity()->activeInHierarchy())
        _easing = StartTask(IeUpdate());
}

void StarProgressView::SetPercentImmediately(float percent) {
    _currentPercent = _targetPercent = percent;
    UpdateView();
}

void StarProgressView::UpdateView() {
    actionSetPercent.Invoke(_currentPercent);
    if (starView)
        starView->SetStar(GetStar(_currentPercent));
}

// With ascending thresholds: how many are reached, a threshold equal to `percent` included.
int StarProgressView::GetStar(float percent) const {
    const std::vector<float>& thresholds = *_starPercent;
    // Stops at the first threshold not reached, hence the need for ascending order. With {0.3,
    // 0.6, 0.9} and 0.6 it stops at index 2, so two stars.
    for (std::size_t i = 0; i < thresholds.size(); ++i)
        if (thresholds[i] > percent)
            return static_cast<int>(i);
    return static_cast<int>(thresholds.size());
}

void StarProgressView::SetPositionOfStars(const std::vector<float>& starPercent) {
    // Without thresholds there is nowhere to put a mark; the stars stay where they are.
    if (starPercent.empty() || innerProgressRect == nullptr || starView == nullptr)
        return;
    engine::Vec3 corners[4];
    innerProgressRect->GetWorldCorners(corners);
    const engine::Vec3 min = corners[0];
    const engine::Vec3 max = corners[2];
    const std::vector<AStarView*>& stars = starView->GetStars();
    for (std::size_t i = 0; i < stars.size(); ++i) {
        // Extra stars reuse the thresholds from the start, and values outside 0 to 1 land on the
        // bar's ends.
        float t = std::clamp(starPercent[i % starPercent.size()], 0.0f, 1.0f);
        engine::Transform& star = stars[i]->transform();
        engine::Vec3 position = star.position();
        // Only x changes. A bar from 100 to 500 with t = 0.25 puts the mark at 200. These are
        // world positions worked out once per Setup, so a later resize does not move them.
        position.x = min.x + (max.x - min.x) * t;
        star.SetPosition(position);
    }
}

engine::Task StarProgressView::IeUpdate() {
    for (;;) {
        co_await engine::NextFrame{};
        const float gap = _targetPercent - _currentPercent;
        if (std::fabs(gap) <= kEpsilon)
            co_return;
        _currentPercent = std::fabs(gap) <= kMaxDelta
                              ? _targetPercent
                              : _currentPercent + std::copysign(kMaxDelta, gap);
        UpdateView();
    }
}

}  // namespace GameComponents
