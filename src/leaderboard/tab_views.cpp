/*
 * Compares tabs by the address of their transform, so null or a transform outside the group leaves
 * no tab selected.
 */
#include "leaderboard/tab_views.h"

namespace Packs {

void ButtonTabView::SetActive(bool active) {
    if (groupActive)
        groupActive->SetActive(active);
    if (groupInactive)
        groupInactive->SetActive(!active);
}

void ButtonsTabView::FocusButton(engine::Transform* buttonTabView) {
    for (ButtonTabView* tab : buttonTabViews)
        if (tab)
            tab->SetActive(&tab->transform() == buttonTabView);
}

}  // namespace Packs
