/*
 * Keeps the chosen period in storage and drives the list from it. Enabling the view, RefreshView
 * and a change of the public data all go through Show, which stores the period, announces it, asks
 * for the data and focuses the matching tab.
 */
#include "leaderboard/group_leaderboard_view.h"

#include "engine/entity.h"

namespace Packs {

TimeSpanType GroupLeaderboardView::CurrentTimeSpan() {
    IDataStorage* storage = dataStore.Value();
    if (!storage)
        return TimeSpanType::Today;
    StoredValue stored =
        storage->GetDataValue(kCurrentTimeSpanKey, EnumValue{kTimeSpanTypeName, 0});
    // The storage may hand the period back as an enum value or as a plain int, and both are
    // accepted. Another kind leaves 0.
    int value = 0;
    if (const auto* e = std::get_if<EnumValue>(&stored))
        value = e->value;
    else if (const auto* i = std::get_if<std::int32_t>(&stored))
        value = *i;
    // Checked before the cast, so an out-of-range number never reaches the listeners as a period.
    if (value < static_cast<int>(TimeSpanType::Today) ||
        value > static_cast<int>(TimeSpanType::All))
        return TimeSpanType::Today;
    return static_cast<TimeSpanType>(value);
}

void GroupLeaderboardView::SetCurrentTimeSpan(TimeSpanType value) {
    if (IDataStorage* storage = dataStore.Value())
        storage->SetData(kCurrentTimeSpanKey,
                         EnumValue{kTimeSpanTypeName, static_cast<std::int32_t>(value)});
}

void GroupLeaderboardView::OnEnable() {
    leaderboardManager->CurrentPublicData.OnDataChanged.Subscribe(
        this, &GroupLeaderboardView::CurrentPublicDataOnOnDataChanged);
    Show(CurrentTimeSpan());
}

void GroupLeaderboardView::OnDisable() {
    leaderboardManager->CurrentPublicData.OnDataChanged.Unsubscribe(
        this, &GroupLeaderboardView::CurrentPublicDataOnOnDataChanged);
}

void GroupLeaderboardView::Show(TimeSpanType currentTimeSpan) {
    // The order matters: the period is stored before it is read back, and announced before the
    // data is requested, so a fetch started by actionGetData already has the new period.
    SetCurrentTimeSpan(currentTimeSpan);
    actionSetTimeSpan.Invoke(CurrentTimeSpan());
    actionGetData.Invoke();
    for (ButtonTimeSpan* button : buttons) {
        if (button && button->type == currentTimeSpan) {
            actionFocusButton.Invoke(&button->transform());
            // Only the first tab of this period takes the focus.
            break;
        }
    }
}

}  // namespace Packs
