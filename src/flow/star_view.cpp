/*
 * Lights a row of stars by switching between a lit and an unlit entity for each, either in one
 * pass or one by one in a timed task.
 */
#include "flow/star_view.h"

namespace GameComponents {

void AStarView::SetOn(bool on) {
    // StarProgressView sets the stars at each step of its bar, so SetActive is called only on a
    // change.
    if (onView && onView->activeSelf() != on)
        onView->SetActive(on);
    if (offView && offView->activeSelf() == on)
        offView->SetActive(!on);
}

void StarView::SetStar(int count) {
    for (std::size_t i = 0; i < stars.size(); ++i)
        stars[i]->SetOn(static_cast<int>(i) < count);
}

void StarView::PlayAnimSetStar(int count) {
    StopAllTasks();
    StartTask(IEPlayAnimSetStar(count));
}

engine::Task StarView::IEPlayAnimSetStar(int count) {
    // Stars still lit from before go dark ahead of the first wait.
    for (AStarView* star : stars)
        star->SetOn(false);
    co_await engine::WaitSeconds{delayTimeStart};
    for (std::size_t i = 0; i < stars.size(); ++i) {
        co_await engine::WaitSeconds{delayTimeForAnim};
        stars[i]->SetOn(static_cast<int>(i) < count);
    }
}

}  // namespace GameComponents
