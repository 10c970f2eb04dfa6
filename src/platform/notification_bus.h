#pragma once
// The desktop's notification service, org.freedesktop.Notifications, over the session bus
// (sd-bus: plain blocking calls with a time limit, no main loop). It shows and closes
// notifications now; it cannot schedule, which is why reminders wait in a ReminderStore.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

struct sd_bus;

namespace platform {

struct DesktopNotification {
    std::string appName;
    // The notification shown earlier under the same reminder, replaced in place; 0 for none.
    std::uint32_t replacesId = 0;
    std::string appIcon;
    std::string summary;
    std::string body;
    // 0 low, 1 normal, 2 critical.
    int urgency = 1;
    std::string desktopEntry;
    std::string category;
    std::string imagePath;
};

class NotificationBus {
  public:
    // Connects to the session bus ($DBUS_SESSION_BUS_ADDRESS); without one, every call fails.
    explicit NotificationBus(std::chrono::milliseconds callLimit = std::chrono::seconds(3));
    ~NotificationBus();
    NotificationBus(const NotificationBus&) = delete;
    NotificationBus& operator=(const NotificationBus&) = delete;

    bool Connected() const { return bus_ != nullptr; }
    // True when a notification service answers; `serverName` gets its name.
    bool ServiceAnswers(std::string* serverName = nullptr, std::string* error = nullptr);
    // The service's identifier of the shown notification, or nullopt with `error` filled.
    std::optional<std::uint32_t> Notify(const DesktopNotification& notification,
                                        std::string* error = nullptr);
    bool Close(std::uint32_t id, std::string* error = nullptr);

  private:
    sd_bus* bus_ = nullptr;
    std::string connectError_;
};

}  // namespace platform
