#pragma once
// The small agent that delivers reminders: posts each due one to the notification service
// once, re-arms a repeating one at its next time after now and drops one that does not
// repeat. A reminder the service did not take stays due for the next round.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/notification_bus.h"
#include "platform/reminder_store.h"

namespace platform {

struct DeliveryReport {
    std::vector<std::int32_t> posted;  // identifiers, in firing order
    int failed = 0;
    std::string error;  // the last failure
    // The earliest fire time left after this round.
    std::optional<std::int64_t> nextFireTicks;
};

DeliveryReport DeliverDueReminders(ReminderStore& store, NotificationBus& bus,
                                   std::int64_t nowTicks);

}  // namespace platform
