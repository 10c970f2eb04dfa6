#pragma once
// The period selector of the leaderboard popup: the chosen period (today, this week, all
// time) is kept in a storage, announced to the list's fetcher and shown on the tabs.
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/transform.h"
#include "leaderboard/leaderboard_manager.h"
#include "saved_data/data_storage.h"
#include "saved_data/interface_object.h"

namespace Packs {

// One period tab's button.
class ButtonTimeSpan : public engine::Component {
  public:
    Packs::TimeSpanType type = Packs::TimeSpanType::Today;
    engine::BoundEvent<Packs::TimeSpanType> actionClick;

    Packs::TimeSpanType TimeSpanType() const { return type; }
    void TriggerClick() { actionClick.Invoke(type); }
};

class GroupLeaderboardView : public engine::Component {
  public:
    static constexpr const char* kCurrentTimeSpanKey = "CurrentTimeSpanType";
    // How the period is kept, so a save read elsewhere names its type.
    static constexpr const char* kTimeSpanTypeName = "Packs.Leaderboard.TimeSpanType";

    InterfaceObject<IDataStorage> dataStore;
    std::vector<ButtonTimeSpan*> buttons;
    engine::BoundEvent<engine::Transform*> actionFocusButton;
    engine::BoundEvent<TimeSpanType> actionSetTimeSpan;
    engine::BoundEvent<> actionGetData;
    LeaderboardManager* leaderboardManager = nullptr;

    void Show(TimeSpanType currentTimeSpan);
    void RefreshView() { Show(CurrentTimeSpan()); }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    // Today until something else is stored; a stored value that names no period reads as
    // Today too.
    TimeSpanType CurrentTimeSpan();
    void SetCurrentTimeSpan(TimeSpanType value);
    void CurrentPublicDataOnOnDataChanged() { Show(CurrentTimeSpan()); }
};

}  // namespace Packs
