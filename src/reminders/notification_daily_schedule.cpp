/*
 * Records play sessions in the data storage and turns them into reminders when the game is paused.
 * Awake opens the current session and fills an empty list with defaults; the pause handler then
 * writes the session, saves and schedules, in that order. For scheduling, the records are read
 * back, merged by SimplerData, ranked by GetTopTimeOfDay and filtered through CheckValid. New and
 * cleared sessions are edits in place of the list that Sessions returns, without a further
 * SetData.
 */
#include "reminders/notification_daily_schedule.h"

#include <algorithm>

#include "core/log.h"
#include "platform/wall_clock.h"

namespace Packs {

namespace {

using platform::kTicksPerDay;
using platform::kTicksPerHour;
using platform::kTicksPerMinute;
using platform::kTicksPerSecond;
using SessionData = NotificationDailySchedule::SessionData;

// The k-th reminder of a day (k from 0) under an identifier of its own: a service that keeps
// one reminder per identifier would otherwise keep only the last of the day.
class NthReminderSetting : public ICustomNotificationSetting {
  public:
    NthReminderSetting(const ICustomNotificationSetting& base, int k) : base_(base), k_(k) {}
    // With a base of 100 and two reminders a day the identifiers are 100 and 101, so the numbers
    // following the base must stay free for this schedule.
    std::int32_t PushId() const override { return base_.PushId() + k_; }
    const PushSettingForLanguage* GetPushSetting(platform::SystemLanguage language) const override {
        return base_.GetPushSetting(language);
    }

  private:
    // A reference, not a copy: the base setting must outlive this object, which ScheduleNotice
    // uses only within one loop step.
    const ICustomNotificationSetting& base_;
    int k_;
};

// Ticks are local time, so the remainder after whole days is the time on the player's clock.
std::int64_t TimeOfDay(const SessionData& s) {
    return s.time.ticks % kTicksPerDay;
}

DateTime Now() {
    return {platform::WallClock::LocalTicks(), DateTimeKind::Local};
}

std::int64_t Midnight(std::int64_t ticks) {
    return ticks - ticks % kTicksPerDay;
}

// Gives no value for a null record, a missing or wrongly typed field, or an invalid time, so
// callers can skip such a record.
std::optional<SessionData> FromRecord(const RecordPtr& record) {
    if (!record)
        return std::nullopt;
    const StoredValue* time = record->Find("time");
    const StoredValue* length = record->Find("length");
    const auto* t = time ? std::get_if<DateTime>(time) : nullptr;
    const auto* l = length ? std::get_if<Duration>(length) : nullptr;
    if (t == nullptr || l == nullptr || !t->Valid())
        return std::nullopt;
    return SessionData(*t, *l);
}

RecordPtr ToRecord(const SessionData& s) {
    return MakeRecord(NotificationDailySchedule::kSessionDataType,
                      std::pair{"time", StoredValue{s.time}},
                      std::pair{"length", StoredValue{s.length}});
}

double TotalMinutes(Duration d) {
    return static_cast<double>(d.ticks) / static_cast<double>(kTicksPerMinute);
}

double TotalSeconds(Duration d) {
    return static_cast<double>(d.ticks) / static_cast<double>(kTicksPerSecond);
}

}  // namespace

void NotificationDailyScheduleInstance::ResetNotice() {
    if (NotificationDailySchedule* schedule = Instance())
        schedule->ClearAndStopNoticeData();
}

void NotificationDailySchedule::Awake() {
    if (instanceObject)
        instanceObject->SetInstance(this);
    // Opens this run's session with length 0. It enters the list only at the first pause.
    _currentData = SessionData(Now(), Duration{0});
    RecordListPtr sessions = Sessions();
    if (sessions && sessions->items.empty())
        AddDefaultSessionData();
}

void NotificationDailySchedule::OnApplicationPause(bool paused) {
    if (!paused)
        return;
    // Must come before the save and the scheduling, since both work from the stored list.
    AddSessionData();
    // Pause handlers run in enabling order, so the data manager may have saved already: this
    // run's session would wait for the next save, which a quit never comes to.
    if (IDataStorage* store = dataStore.Value())
        store->SaveData(true);
    ScheduleNotice();
}

RecordListPtr NotificationDailySchedule::Sessions() {
    IDataStorage* store = dataStore.Value();
    if (store == nullptr)
        return nullptr;
    StoredValue value = store->GetDataValue(kSessionsKey, MakeRecordList(kSessionDataType));
    // A value of another kind and a null list both fall through to the replacement below, so with
    // a store present the result is never null.
    if (auto* list = std::get_if<RecordListPtr>(&value); list != nullptr && *list)
        return *list;
    core::Log::Warning("{0} held a {1}, not a list of sessions; a new list is started",
                       kSessionsKey, KindName(value));
    RecordListPtr fresh = MakeRecordList(kSessionDataType);
    store->SetData(kSessionsKey, fresh);
    return fresh;
}

std::vector<SessionData> NotificationDailySchedule::StoredSessions() {
    std::vector<SessionData> out;
    RecordListPtr sessions = Sessions();
    if (!sessions)
        return out;
    bool damaged = false;
    for (const RecordPtr& record : sessions->items) {
        if (auto s = FromRecord(record))
            out.push_back(*s);
        else
            damaged = true;
    }
    // Unreadable records are skipped but stay in the storage, so without this flag the warning
    // would return at each read.
    if (damaged && !_warnedDamaged) {
        _warnedDamaged = true;
        core::Log::Warning("Some stored sessions cannot be read; they are left out");
    }
    return out;
}

void NotificationDailySchedule::AddDefaultSessionData() {
    const std::int64_t midnight = Midnight(Now().ticks);
    // Only the time of day matters later, so today's date will do. Both defaults last three
    // minutes; on this tie 12:30 ranks ahead of 20:30, because the sorts are stable.
    AddData(SessionData({midnight + 12 * kTicksPerHour + 30 * kTicksPerMinute, DateTimeKind::Local},
                        Duration{3 * kTicksPerMinute}));
    AddData(SessionData({midnight + 20 * kTicksPerHour + 30 * kTicksPerMinute, DateTimeKind::Local},
                        Duration{3 * kTicksPerMinute}));
}

void NotificationDailySchedule::AddSessionData() {
    if (!_currentData)
        return;
    // Measured from the start of the run, background time included. A run begun at 12:00 and
    // paused at 12:10 and 12:40 is one session, first of 10 and then of 40 minutes.
    _currentData->length = Duration{Now().ticks - _currentData->time.ticks};
    AddData(*_currentData);
}

void NotificationDailySchedule::AddData(const SessionData& data) {
    RecordListPtr sessions = Sessions();
    if (!sessions)
        return;
    SessionData clone = data.Clone();
    for (RecordPtr& record : sessions->items) {
        const auto stored = FromRecord(record);
        if (!stored)
            continue;
        const std::int64_t apart = stored->time.ticks - clone.time.ticks;
        // Starts less than ten seconds apart count as the same session. A second pause in one run
        // has a distance of 0 and so updates its record instead of adding one; the longer length
        // wins.
        if (std::abs(apart) < 10 * kTicksPerSecond) {
            clone.length = Duration{std::max(clone.length.ticks, stored->length.ticks)};
            record = ToRecord(clone);
            core::Log::Info("NT Replace Data: {0}=>{1}", platform::FormatDateTime(clone.time.ticks),
                            platform::FormatDuration(clone.length.ticks));
            return;
        }
    }
    sessions->items.push_back(ToRecord(clone));
    core::Log::Info("NT Add Data: {0}=>{1}", platform::FormatDateTime(clone.time.ticks),
                    platform::FormatDuration(clone.length.ticks));
}

// Merges one neighbouring pair at a time and starts over until none is close enough. With 60
// minutes, 12:30 (3 min), 13:10 (20 min) and 14:00 (5 min) first become 13:10 (23 min) and 14:00,
// then 13:10 (28 min).
std::vector<SessionData> NotificationDailySchedule::SimplerData(
    const std::vector<SessionData>& source, int combineMinutes) {
    std::vector<SessionData> list = source;
    std::stable_sort(list.begin(), list.end(), [](const SessionData& a, const SessionData& b) {
        return TimeOfDay(a) < TimeOfDay(b);
    });
    const std::int64_t within = static_cast<std::int64_t>(combineMinutes) * kTicksPerMinute;
    for (bool merged = true; merged;) {
        merged = false;
        // Written as i + 1 because size() - 1 would wrap around for an empty list.
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            const SessionData& a = list[i];
            const SessionData& b = list[i + 1];
            if (std::abs(TimeOfDay(a) - TimeOfDay(b)) >= within)
                continue;
            // The longer session gives the time, and on a tie the later one does. Either time lies
            // between the neighbours, so the list stays sorted.
            list[i] = SessionData(a.length.ticks > b.length.ticks ? a.time : b.time,
                                  Duration{a.length.ticks + b.length.ticks});
            // Ends the use of a and b, which refer into the list; the scan therefore breaks off
            // and restarts.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            merged = true;
            break;
        }
    }
    return list;
}

std::vector<SessionData> NotificationDailySchedule::GetCombinedSessions() {
    return SimplerData(StoredSessions(), 60);
}

std::vector<std::pair<Duration, Duration>> NotificationDailySchedule::GetTopTimeOfDay() {
    std::vector<SessionData> combined = GetCombinedSessions();
    // Stable, so times with equal play time stay in clock order.
    std::stable_sort(combined.begin(), combined.end(),
                     [](const SessionData& a, const SessionData& b) {
                         return TotalSeconds(a.length) > TotalSeconds(b.length);
                     });
    std::vector<std::pair<Duration, Duration>> out;
    for (const SessionData& s : combined)
        out.emplace_back(Duration{TimeOfDay(s)}, s.length);
    return out;
}

// An empty selection passes, so the best-ranked time is accepted first. A distance of exactly
// differentMin is enough.
bool NotificationDailySchedule::CheckValid(Duration ts,
                                           const std::vector<Duration>& selected) const {
    const std::int64_t least = static_cast<std::int64_t>(differentMin) * kTicksPerMinute;
    return std::all_of(selected.begin(), selected.end(),
                       [&](Duration s) { return std::abs(s.ticks - ts.ticks) >= least; });
}

void NotificationDailySchedule::ScheduleNotice() {
    const std::vector<SessionData> sessions = StoredSessions();
    if (sessions.empty())
        return;
    for (const SessionData& s : sessions)
        core::Log::Info("Session: {0}=>{1}", platform::FormatDateTime(s.time.ticks),
                        TotalMinutes(s.length));
    const auto top = GetTopTimeOfDay();
    for (const auto& [timeOfDay, length] : top)
        core::Log::Info("Top: {0}=>{1}", platform::FormatDuration(timeOfDay.ticks),
                        platform::FormatDuration(length.ticks));
    std::vector<Duration> selected;
    // Goes down the ranking and skips times too near a better one. For 12:30, 13:40 and 20:30 in
    // that order and 120 minutes, 13:40 is only 70 minutes away, so 12:30 and 20:30 are chosen.
    for (const auto& [timeOfDay, length] : top) {
        if (static_cast<int>(selected.size()) >= noticePerDay)
            break;
        if (CheckValid(timeOfDay, selected))
            selected.push_back(timeOfDay);
    }
    if (notificationManager == nullptr || notificationSetting == nullptr) {
        core::Log::Error("NotificationDailySchedule has no notification manager or setting");
        return;
    }
    const std::int64_t now = Now().ticks;
    const std::int64_t midnight = Midnight(now);
    for (std::size_t k = 0; k < selected.size(); ++k) {
        std::int64_t fire = midnight + selected[k].ticks;
        // A time already past or less than an hour ahead moves to tomorrow. On a pause at 12:00,
        // 12:30 waits until the next day while 20:30 still fires today.
        if (fire < now + kTicksPerHour)
            fire += kTicksPerDay;
        core::Log::Info("Start Schedule: {0}", platform::FormatDateTime(fire));
        const NthReminderSetting setting(*notificationSetting, static_cast<int>(k));
        notificationManager->ScheduleNotification(setting, {fire, DateTimeKind::Local},
                                                  Duration{kTicksPerDay}, "icon_small_0",
                                                  "icon_large_0");
    }
    // The identifiers of the day that this schedule leaves unused would still fire.
    for (int k = static_cast<int>(selected.size()); k < noticePerDay; ++k)
        notificationManager->CancelNotification(notificationSetting->PushId() + k);
}

void NotificationDailySchedule::ClearAndStopNoticeData() {
    // Without a current session, AddSessionData does nothing for the rest of this run, so the next
    // pause schedules from the two defaults alone.
    _currentData.reset();
    if (RecordListPtr sessions = Sessions())
        sessions->items.clear();
    AddDefaultSessionData();
    core::Log::Info("Notification Data Cleared!");
}

}  // namespace Packs
