#pragma once
// Reminders on a Linux desktop. The freedesktop notification service shows notifications but
// cannot schedule them, so a scheduled reminder is written to the data folder's reminders
// file under its identifier, and the reminder agent (`tiletrio reminders --daemon`, started
// with the session by an autostart entry) posts it when it is due. Permission is the player's
// answer to the in-game question, kept in the preference store; without a notification
// service on the session bus it is denied.
#include <memory>
#include <optional>
#include <string>

#include "platform/notification_bus.h"
#include "platform/reminder_store.h"
#include "reminders/notification_manager.h"

namespace Packs {

class DesktopNotificationManager : public INotificationManager {
  public:
    DesktopNotificationManager(DesktopChanelSetting* chanelSetting, std::string iconFolder,
                               AskPermission ask);

    // Preference store: 0 (or absent) not asked yet, 1 allowed, 2 refused.
    static constexpr const char* kAllowedKey = "DailyRemindersAllowed";

    Packs::PermissionStatus PermissionStatus() override;
    void RequestPermissions(std::function<void(Packs::PermissionStatus)> resultRequest) override;
    void ScheduleNotification(const ICustomNotificationSetting& setting, DateTime time,
                              std::optional<Duration> repeatInterval, const std::string& smallIcon,
                              const std::string& largeIcon) override;
    void CancelNotification(std::int32_t pushId) override;
    void CancelAllNotification() override;

  private:
    bool ServiceAnswers();
    platform::NotificationBus& Bus();
    std::string IconPath(const std::string& name) const;
    void CloseShown(const std::vector<std::uint32_t>& shown);
    // The desktop's counterpart of registering a channel: the agent starts with the session.
    void RegisterAgent();

    DesktopChanelSetting* _chanelSetting;
    std::string _iconFolder;
    AskPermission _ask;
    platform::ReminderStore _store;
    std::unique_ptr<platform::NotificationBus> _bus;
    std::optional<bool> _serviceAnswers;
    bool _asking = false;
};

}  // namespace Packs
