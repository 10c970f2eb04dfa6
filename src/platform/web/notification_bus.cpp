// A browser tab has no desktop notification service: the bus never connects and every call
// says so, which the reminders read as "no notifications here" and never ask the player.
#include "platform/notification_bus.h"

namespace platform {
namespace {
constexpr const char* kUnavailable = "Desktop notifications are not available in a browser";

void Say(std::string* error) {
    if (error != nullptr)
        *error = kUnavailable;
}
}  // namespace

NotificationBus::NotificationBus(std::chrono::milliseconds) : connectError_(kUnavailable) {}

NotificationBus::~NotificationBus() = default;

bool NotificationBus::ServiceAnswers(std::string*, std::string* error) {
    Say(error);
    return false;
}

std::optional<std::uint32_t> NotificationBus::Notify(const DesktopNotification&,
                                                     std::string* error) {
    Say(error);
    return std::nullopt;
}

bool NotificationBus::Close(std::uint32_t, std::string* error) {
    Say(error);
    return false;
}

}  // namespace platform
