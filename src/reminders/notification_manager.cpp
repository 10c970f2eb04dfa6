/*
 * Passes permission and scheduling calls on to a platform manager held behind one pointer. Each
 * public method asks CurrentPlatformManager for it, so whichever call comes first builds the
 * desktop implementation, unless another one was installed before. The question put to the player
 * is a callback reached through this object.
 */
#include "reminders/notification_manager.h"

#include "reminders/desktop_notification_manager.h"

namespace Packs {

const char* EnumName(PermissionStatus status) {
    switch (status) {
        case PermissionStatus::NotDetermined:
            return "NotDetermined";
        case PermissionStatus::Denied:
            return "Denied";
        case PermissionStatus::Authorized:
            return "Authorized";
    }
    // Reached when an integer outside the three listed values was cast to the enum.
    return "Unknown";
}

// The channel setting and icon folder are handed over only at construction, so both must be set
// before the first call; setting them later leaves an existing manager unchanged.
INotificationManager& NotificationManager::CurrentPlatformManager() {
    if (!_currentPlatformManager) {
        // The question is looked up when it is asked: the popup that asks it comes with the
        // game scene, after the first use.
        AskPermission ask = [this](std::function<void(bool)> answer) {
            // An unset callback yields false, the same reply as a question that cannot be asked
            // now.
            return askPermission && askPermission(std::move(answer));
        };
        _currentPlatformManager =
            std::make_unique<DesktopNotificationManager>(desktopChanelSetting, iconFolder, ask);
    }
    return *_currentPlatformManager;
}

Packs::PermissionStatus NotificationManager::PermissionStatus() {
    return CurrentPlatformManager().PermissionStatus();
}

void NotificationManager::RequestPermissions(
    std::function<void(Packs::PermissionStatus)> resultRequest) {
    // The wrapper lets callers pass an empty callback, which would throw if it were invoked.
    CurrentPlatformManager().RequestPermissions([resultRequest](Packs::PermissionStatus status) {
        if (resultRequest)
            resultRequest(status);
    });
}

void NotificationManager::ScheduleNotification(const ICustomNotificationSetting& setting,
                                               DateTime time,
                                               std::optional<Duration> repeatInterval,
                                               const std::string& smallIcon,
                                               const std::string& largeIcon) {
    CurrentPlatformManager().ScheduleNotification(setting, time, repeatInterval, smallIcon,
                                                  largeIcon);
}

void NotificationManager::CancelNotification(std::int32_t pushId) {
    CurrentPlatformManager().CancelNotification(pushId);
}

void NotificationManager::CancelAllNotification() {
    CurrentPlatformManager().CancelAllNotification();
}

}  // namespace Packs
