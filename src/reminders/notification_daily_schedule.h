#pragma once
// Learns at which times of day the player usually plays and schedules daily reminders at
// those times. Each application start is one session (its start and how long it lasted until
// the game last went to the background), kept in the storage under "Sessions". At each pause
// the sessions close together on the clock are merged, the merged times are ranked by play
// time, and up to `noticePerDay` times at least `differentMin` minutes apart become daily
// reminders. A fresh install starts from two assumed sessions, at 12:30 and 20:30.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "reminders/custom_notification_setting.h"
#include "reminders/notification_daily_schedule_instance.h"
#include "reminders/notification_manager.h"
#include "saved_data/data_storage.h"
#include "saved_data/interface_object.h"
#include "saved_data/stored_value.h"

namespace Packs {

class NotificationDailySchedule : public engine::Component {
  public:
    struct SessionData {
        DateTime time;
        Duration length;

        SessionData() = default;
        SessionData(DateTime time, Duration length) : time(time), length(length) {}
        SessionData Clone() const { return SessionData(time, length); }
    };

    static constexpr const char* kSessionsKey = "Sessions";
    // The record type as the binary storage names it.
    static constexpr const char* kSessionDataType =
        "Packs.Notification.NotificationDailySchedule+SessionData";

    InterfaceObject<IDataStorage> dataStore;
    NotificationManager* notificationManager = nullptr;
    CustomNotificationSetting* notificationSetting = nullptr;
    NotificationDailyScheduleInstance* instanceObject = nullptr;
    int noticePerDay = 2;
    int differentMin = 120;

    void ClearAndStopNoticeData();

    // The sessions as stored, in list order.
    std::vector<SessionData> StoredSessions();
    // Time of day and total length, best first: what the next schedule picks from.
    std::vector<std::pair<Duration, Duration>> GetTopTimeOfDay();
    // Merges sessions whose times of day lie less than `combineMinutes` apart; `source` is
    // not changed.
    static std::vector<SessionData> SimplerData(const std::vector<SessionData>& source,
                                                int combineMinutes);

  protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;

  private:
    RecordListPtr Sessions();
    void AddDefaultSessionData();
    void AddSessionData();
    void AddData(const SessionData& data);
    void ScheduleNotice();
    std::vector<SessionData> GetCombinedSessions();
    bool CheckValid(Duration ts, const std::vector<Duration>& selected) const;

    std::optional<SessionData> _currentData;
    bool _warnedDamaged = false;
};

}  // namespace Packs
