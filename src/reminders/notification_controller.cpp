/*
 * Checks the permission at start-up: if given, it cancels the scheduled reminders; if undecided,
 * it polls a flag and then asks; if denied, it does nothing.
 */
#include "reminders/notification_controller.h"

namespace Packs {

void NotificationController::Awake() {
    INotificationManager* manager = notificationManager.Value();
    if (manager == nullptr)
        return;
    switch (manager->PermissionStatus()) {
        case PermissionStatus::Authorized:
            // With permission already given, DesktopNotificationManager shows no question here and
            // just writes its autostart entry again.
            manager->RequestPermissions(nullptr);
            manager->CancelAllNotification();
            break;
        case PermissionStatus::NotDetermined:
            StartTask(IeRequestPermission(manager));
            break;
        case PermissionStatus::Denied:
            break;
    }
}

engine::Task NotificationController::IeRequestPermission(INotificationManager* manager) {
    co_await engine::WaitSeconds{0.5f};
    for (;;) {
        if (flagCanRequestPermission == nullptr || flagCanRequestPermission->Value()) {
            // Three more seconds pass once the flag is up, so the question comes 3.5 seconds after
            // Awake at the earliest.
            co_await engine::WaitSeconds{3};
            break;
        }
        co_await engine::WaitSeconds{0.5f};
    }
    // The manager is a shared asset and outlives this component; the answer may come later.
    manager->RequestPermissions([manager](PermissionStatus status) {
        if (status == PermissionStatus::Authorized)
            manager->CancelAllNotification();
    });
}

}  // namespace Packs
