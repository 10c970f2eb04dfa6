/*
 * Turns schedule and cancel calls into edits of the stored reminder list, and keeps the player's
 * answer that decides whether scheduling is allowed. Scheduling looks at the stored answer alone,
 * while PermissionStatus first needs a notification service to answer. The two cancel methods
 * gather the shownId values while they remove entries and close those notifications after the
 * update. The bus and the result of the service probe are created on first use and then shared by
 * the later calls.
 */
#include "reminders/desktop_notification_manager.h"

#include <algorithm>
#include <system_error>

#include "core/log.h"
#include "platform/device_info.h"
#include "platform/preference_store.h"
#include "platform/reminder_autostart.h"
#include "platform/wall_clock.h"

namespace Packs {

namespace {

// The numbers go into the preference store, so renumbering them would change the meaning of
// answers already given. NotAsked must stay equal to the default that StoredAnswer passes.
enum Answer { NotAsked = 0, Allowed = 1, Refused = 2 };

int StoredAnswer() {
    return platform::PreferenceStore::Shared().GetInt(DesktopNotificationManager::kAllowedKey, 0);
}

// Maps the importance to the freedesktop urgency levels 0 low, 1 normal and 2 critical. None does
// not hold a reminder back; it is posted with the same urgency as Low.
int Urgency(const DesktopChanelSetting* setting) {
    if (setting == nullptr)
        return 1;
    switch (setting->importance) {
        case NotificationImportance::None:
        case NotificationImportance::Low:
            return 0;
        case NotificationImportance::Default:
            return 1;
        case NotificationImportance::High:
            return 2;
    }
    // Reached when importance holds a number without an enumerator: RemindersInstaller casts a
    // plain int, so a configured 1 ends up here.
    return 1;
}

}  // namespace

DesktopNotificationManager::DesktopNotificationManager(DesktopChanelSetting* chanelSetting,
                                                       std::string iconFolder, AskPermission ask)
    : _chanelSetting(chanelSetting),
      _iconFolder(std::move(iconFolder)),
      _ask(std::move(ask)),
      _store(platform::RemindersFile()) {}

platform::NotificationBus& DesktopNotificationManager::Bus() {
    if (!_bus)
        _bus = std::make_unique<platform::NotificationBus>();
    return *_bus;
}

// The result is kept even when it is negative, so the bus is asked once per manager and the log
// line appears at most once.
bool DesktopNotificationManager::ServiceAnswers() {
    if (!_serviceAnswers) {
        std::string error;
        _serviceAnswers = Bus().ServiceAnswers(nullptr, &error);
        if (!*_serviceAnswers)
            core::Log::Info("No desktop notification service answers: {0}", error);
    }
    return *_serviceAnswers;
}

// A missing service hides the stored answer but does not change it, so an earlier Allowed counts
// again in a run where a service answers.
Packs::PermissionStatus DesktopNotificationManager::PermissionStatus() {
    if (!ServiceAnswers())
        return PermissionStatus::Denied;
    switch (StoredAnswer()) {
        case Allowed:
            return PermissionStatus::Authorized;
        case Refused:
            return PermissionStatus::Denied;
        default:
            return PermissionStatus::NotDetermined;
    }
}

void DesktopNotificationManager::RegisterAgent() {
    std::string error;
    if (!platform::WriteReminderAutostart(&error))
        core::Log::Error("Cannot write the reminder agent's autostart entry: {0}", error);
}

// A settled status is reported before this returns, without a question; when it is Authorized the
// autostart entry is written again too. A call made while the question is open returns without
// calling its resultRequest.
void DesktopNotificationManager::RequestPermissions(
    std::function<void(Packs::PermissionStatus)> resultRequest) {
    const Packs::PermissionStatus status = PermissionStatus();
    if (status != PermissionStatus::NotDetermined) {
        if (status == PermissionStatus::Authorized)
            RegisterAgent();
        if (resultRequest)
            resultRequest(status);
        return;
    }
    if (_asking)
        return;
    // Set before _ask runs, so that a request made from inside it already finds the question open.
    _asking = true;
    // Captures this, so the manager must live until the question is answered. The callback is
    // copied because the fallback below may still need it.
    auto answered = [this, resultRequest](bool allowed) {
        _asking = false;
        // Stored before the callback runs, because ScheduleNotification reads this value and a
        // callback may want to schedule at once.
        platform::PreferenceStore::Shared().SetInt(kAllowedKey, allowed ? Allowed : Refused);
        if (allowed) {
            RegisterAgent();
        } else {
            std::string error;
            if (!platform::RemoveReminderAutostart(&error))
                core::Log::Error("Cannot remove the reminder agent's autostart entry: {0}", error);
        }
        if (resultRequest)
            resultRequest(allowed ? PermissionStatus::Authorized : PermissionStatus::Denied);
    };
    // A false result means no question came up. Nothing is stored then, so a later request can try
    // again.
    if (!_ask || !_ask(answered)) {
        _asking = false;
        if (resultRequest)
            resultRequest(PermissionStatus::NotDetermined);
    }
}

// Falls back to the bare name when there is no folder or no such PNG file. A found file is given
// as an absolute path because the agent, a process of its own, may run in another working
// directory.
std::string DesktopNotificationManager::IconPath(const std::string& name) const {
    if (name.empty() || _iconFolder.empty())
        return name;
    const std::filesystem::path file = std::filesystem::path(_iconFolder) / (name + ".png");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return name;
    return std::filesystem::absolute(file, ec).string();
}

void DesktopNotificationManager::ScheduleNotification(const ICustomNotificationSetting& setting,
                                                      DateTime time,
                                                      std::optional<Duration> repeatInterval,
                                                      const std::string& smallIcon,
                                                      const std::string& largeIcon) {
    // Reminders the player has not welcomed are not kept, so no agent can post them.
    if (StoredAnswer() != Allowed) {
        core::Log::Info("Reminder {0} not scheduled: reminders are not allowed", setting.PushId());
        return;
    }
    const platform::SystemLanguage language = platform::DeviceInfo::Language();
    const PushSettingForLanguage* texts = setting.GetPushSetting(language);
    // Language and wording are settled now and only the result is stored, so a repeating reminder
    // keeps this text until it is scheduled again.
    const PushSetting* chosen = texts ? texts->GetRandomSetting() : nullptr;
    if (chosen == nullptr) {
        core::Log::Error("Reminder {0} not scheduled: its setting has no text for {1}",
                         setting.PushId(), platform::SystemLanguageName(language));
        return;
    }
    platform::ScheduledReminder reminder;
    reminder.id = setting.PushId();
    reminder.title = chosen->title;
    reminder.text = chosen->text;
    reminder.smallIcon = IconPath(smallIcon);
    reminder.largeIcon = IconPath(largeIcon);
    reminder.fireTicks = time.ticks;
    // Zero stands for a reminder that does not repeat.
    reminder.repeatTicks = repeatInterval ? repeatInterval->ticks : 0;
    reminder.appName = _chanelSetting ? _chanelSetting->chanelName : "Tile Trio";
    reminder.channel = _chanelSetting ? _chanelSetting->chanelId : "";
    reminder.urgency = Urgency(_chanelSetting);
    std::string error;
    const bool saved = _store.Update(
        [&reminder](std::vector<platform::ScheduledReminder>& all) {
            // The list holds one entry per identifier, so scheduling the same identifier again
            // overwrites the earlier entry.
            auto same = std::find_if(all.begin(), all.end(),
                                     [&](const auto& r) { return r.id == reminder.id; });
            if (same == all.end()) {
                all.push_back(reminder);
            } else {
                // What is on screen for this identifier is replaced when it next fires.
                reminder.shownId = same->shownId;
                *same = reminder;
            }
            return true;
        },
        &error);
    if (!saved)
        core::Log::Error("Reminder {0} not scheduled: {1}", reminder.id, error);
}

// The empty check comes first so that cancelling unseen reminders does not touch the bus. A
// notification that fails to close does not stop the rest.
void DesktopNotificationManager::CloseShown(const std::vector<std::uint32_t>& shown) {
    if (shown.empty() || !ServiceAnswers())
        return;
    for (std::uint32_t id : shown) {
        std::string error;
        if (!Bus().Close(id, &error))
            core::Log::Warning("Cannot close notification {0}: {1}", id, error);
    }
}

void DesktopNotificationManager::CancelNotification(std::int32_t pushId) {
    std::vector<std::uint32_t> shown;
    std::string error;
    const bool saved = _store.Update(
        [&](std::vector<platform::ScheduledReminder>& all) {
            const auto before = all.size();
            // The predicate also collects what is on screen, since the shownId is lost with the
            // entry; 0 means nothing is shown.
            std::erase_if(all, [&](const auto& r) {
                if (r.id == pushId && r.shownId != 0)
                    shown.push_back(r.shownId);
                return r.id == pushId;
            });
            return all.size() != before;
        },
        &error);
    if (!saved)
        core::Log::Error("Reminder {0} not cancelled: {1}", pushId, error);
    CloseShown(shown);
}

void DesktopNotificationManager::CancelAllNotification() {
    std::vector<std::uint32_t> shown;
    std::string error;
    const bool saved = _store.Update(
        [&](std::vector<platform::ScheduledReminder>& all) {
            for (const auto& r : all)
                if (r.shownId != 0)
                    shown.push_back(r.shownId);
            // Taken before the clear, after which the list would look unchanged for having been
            // empty.
            const bool changed = !all.empty();
            all.clear();
            return changed;
        },
        &error);
    if (!saved)
        core::Log::Error("Reminders not cancelled: {0}", error);
    CloseShown(shown);
}

}  // namespace Packs
