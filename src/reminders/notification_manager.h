#pragma once
// The thin layer between the reminder logic and the desktop's notification service. The game
// holds the NotificationManager; it forwards every call to the desktop implementation, made
// on first use.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/world.h"
#include "reminders/custom_notification_setting.h"
#include "reminders/desktop_chanel_setting.h"
#include "reminders/permission_status.h"
#include "saved_data/stored_value.h"

namespace Packs {

class INotificationManager {
  public:
    virtual ~INotificationManager() = default;
    virtual Packs::PermissionStatus PermissionStatus() = 0;
    virtual void RequestPermissions(std::function<void(Packs::PermissionStatus)> resultRequest) = 0;
    // `time` is local wall-clock time; a present `repeatInterval` re-arms the reminder.
    virtual void ScheduleNotification(const ICustomNotificationSetting& setting, DateTime time,
                                      std::optional<Duration> repeatInterval,
                                      const std::string& smallIcon,
                                      const std::string& largeIcon) = 0;
    virtual void CancelNotification(std::int32_t pushId) = 0;
    virtual void CancelAllNotification() = 0;
};

// Shows the player the question whether reminders are welcome and hands on the answer; false
// when it cannot be asked now.
using AskPermission = std::function<bool(std::function<void(bool allowed)> answer)>;

class NotificationManager : public engine::Asset, public INotificationManager {
  public:
    DesktopChanelSetting* desktopChanelSetting = nullptr;
    // Where icons named by a reminder are looked up as <name>.png.
    std::string iconFolder;
    AskPermission askPermission;

    Packs::PermissionStatus PermissionStatus() override;
    void RequestPermissions(std::function<void(Packs::PermissionStatus)> resultRequest) override;
    void ScheduleNotification(const ICustomNotificationSetting& setting, DateTime time,
                              std::optional<Duration> repeatInterval, const std::string& smallIcon,
                              const std::string& largeIcon) override;
    void CancelNotification(std::int32_t pushId) override;
    void CancelAllNotification() override;

    // Another implementation in place of the desktop's (tests, another platform).
    void UsePlatformManager(std::unique_ptr<INotificationManager> manager) {
        _currentPlatformManager = std::move(manager);
    }

  private:
    INotificationManager& CurrentPlatformManager();

    std::unique_ptr<INotificationManager> _currentPlatformManager;
};

}  // namespace Packs
