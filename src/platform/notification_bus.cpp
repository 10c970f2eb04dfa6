/*
 * Talks to the notification service with blocking sd-bus calls on one connection, opened in the
 * constructor and closed in the destructor. When connecting fails, bus_ is null and each request
 * returns at once with the stored connectError_. Otherwise a request sends its message, waits for
 * the reply within the time limit and reads the result, while a local Call object releases
 * messages and error on each way out.
 */
#include "platform/notification_bus.h"

#include <systemd/sd-bus.h>

#include <cstring>

#include <fmt/format.h>

namespace platform {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

void Fill(std::string* out, std::string text) {
    if (out != nullptr)
        *out = std::move(text);
}

// Prefers the text the service sent, then the D-Bus error name, and last the errno text; sd-bus
// returns failures as negative errno values, hence the sign change.
std::string Describe(const sd_bus_error& e, int code) {
    if (e.message != nullptr)
        return e.message;
    if (e.name != nullptr)
        return e.name;
    return std::strerror(-code);
}

// Owns what one call allocates.
struct Call {
    sd_bus_message* message = nullptr;
    sd_bus_message* reply = nullptr;
    // All empty, as SD_BUS_ERROR_NULL is (its compound literal is not C++).
    sd_bus_error error{};
    // The unref and free functions accept null and an empty error, so a request that stopped half
    // way needs no special case.
    ~Call() {
        sd_bus_message_unref(message);
        sd_bus_message_unref(reply);
        sd_bus_error_free(&error);
    }
};

}  // namespace

NotificationBus::NotificationBus(std::chrono::milliseconds callLimit) {
    const int r = sd_bus_open_user(&bus_);
    if (r < 0) {
        connectError_ = fmt::format("no session bus: {}", std::strerror(-r));
        bus_ = nullptr;
        return;
    }
    // sd-bus counts in microseconds: the default limit of 3 s arrives as 3000 ms and is set as
    // 3,000,000.
    sd_bus_set_method_call_timeout(bus_, static_cast<std::uint64_t>(callLimit.count()) * 1000);
}

NotificationBus::~NotificationBus() {
    if (bus_ != nullptr)
        sd_bus_flush_close_unref(bus_);
}

bool NotificationBus::ServiceAnswers(std::string* serverName, std::string* error) {
    if (bus_ == nullptr) {
        Fill(error, connectError_);
        return false;
    }
    Call call;
    int r = sd_bus_call_method(bus_, kService, kPath, kInterface, "GetServerInformation",
                               &call.error, &call.reply, "");
    if (r < 0) {
        Fill(error, Describe(call.error, r));
        return false;
    }
    // The strings read belong to the reply, so the name has to be copied out before `call` goes
    // out of scope.
    const char *name = nullptr, *vendor = nullptr, *version = nullptr, *protocolVersion = nullptr;
    r = sd_bus_message_read(call.reply, "ssss", &name, &vendor, &version, &protocolVersion);
    if (r < 0) {
        Fill(error, fmt::format("unexpected answer: {}", std::strerror(-r)));
        return false;
    }
    Fill(serverName, name != nullptr ? name : "");
    return true;
}

std::optional<std::uint32_t> NotificationBus::Notify(const DesktopNotification& n,
                                                     std::string* error) {
    if (bus_ == nullptr) {
        Fill(error, connectError_);
        return std::nullopt;
    }
    Call call;
    int r =
        sd_bus_message_new_method_call(bus_, &call.message, kService, kPath, kInterface, "Notify");
    // r carries the first failure through the build: each later step runs only while it is not
    // negative, and one check before sending reports it.
    if (r >= 0)
        r = sd_bus_message_append(call.message, "susss", n.appName.c_str(), n.replacesId,
                                  n.appIcon.c_str(), n.summary.c_str(), n.body.c_str());
    // An empty list of actions: the 0 is the element count, so no strings follow it.
    if (r >= 0)
        r = sd_bus_message_append(call.message, "as", 0);
    if (r >= 0)
        r = sd_bus_message_open_container(call.message, 'a', "{sv}");
    // The value is a D-Bus byte, but C varargs carry nothing narrower than an int, so it is passed
    // as unsigned.
    if (r >= 0)
        r = sd_bus_message_append(call.message, "{sv}", "urgency", "y",
                                  static_cast<unsigned>(n.urgency));
    // Leaves a hint out when its value is empty, rather than sending an empty string for it.
    auto text = [&](const char* key, const std::string& value) {
        if (r >= 0 && !value.empty())
            r = sd_bus_message_append(call.message, "{sv}", key, "s", value.c_str());
    };
    text("desktop-entry", n.desktopEntry);
    text("category", n.category);
    text("image-path", n.imagePath);
    if (r >= 0)
        r = sd_bus_message_close_container(call.message);
    // -1: the service's own display time.
    if (r >= 0)
        r = sd_bus_message_append(call.message, "i", -1);
    if (r < 0) {
        Fill(error, fmt::format("cannot build the call: {}", std::strerror(-r)));
        return std::nullopt;
    }
    // A limit of 0 selects the connection's default, the one set in the constructor.
    r = sd_bus_call(bus_, call.message, 0, &call.error, &call.reply);
    if (r < 0) {
        Fill(error, Describe(call.error, r));
        return std::nullopt;
    }
    std::uint32_t id = 0;
    r = sd_bus_message_read(call.reply, "u", &id);
    if (r < 0) {
        Fill(error, fmt::format("unexpected answer: {}", std::strerror(-r)));
        return std::nullopt;
    }
    return id;
}

bool NotificationBus::Close(std::uint32_t id, std::string* error) {
    if (bus_ == nullptr) {
        Fill(error, connectError_);
        return false;
    }
    Call call;
    const int r = sd_bus_call_method(bus_, kService, kPath, kInterface, "CloseNotification",
                                     &call.error, &call.reply, "u", id);
    if (r < 0) {
        Fill(error, Describe(call.error, r));
        return false;
    }
    return true;
}

}  // namespace platform
