/*
 * Subscribes to the level index while enabled and invokes the popup action whenever a changed
 * value is in the configured list; with no levelIndex set, nothing is subscribed and nothing
 * fires.
 */
#include "sharing/auto_show_rate_popup.h"

#include <algorithm>

namespace Packs {

void AutoShowRatePopup::OnEnable() {
    if (levelIndex)
        levelIndex->OnDataChanged.Subscribe(this, &AutoShowRatePopup::LevelIndexOnOnDataChanged);
}

void AutoShowRatePopup::OnDisable() {
    if (levelIndex)
        levelIndex->OnDataChanged.Unsubscribe(this, &AutoShowRatePopup::LevelIndexOnOnDataChanged);
}

void AutoShowRatePopup::LevelIndexOnOnDataChanged(int index) {
    if (std::find(levelIndexShowRate.begin(), levelIndexShowRate.end(), index) !=
        levelIndexShowRate.end())
        actionShowRatePopup.Invoke();
}

}  // namespace Packs
