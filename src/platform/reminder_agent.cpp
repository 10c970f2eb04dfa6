/*
 * Runs one delivery round over the stored reminders: picks those due, posts them oldest first,
 * then re-arms or removes what was posted. The whole round happens inside one
 * ReminderStore::Update call, so the list is read, changed and written under a single lock. The
 * report tells the caller what was posted, what failed and when the next reminder is due.
 */
#include "platform/reminder_agent.h"

#include <algorithm>

namespace platform {

DeliveryReport DeliverDueReminders(ReminderStore& store, NotificationBus& bus,
                                   std::int64_t nowTicks) {
    DeliveryReport report;
    std::string storeError;
    const bool stored = store.Update(
        [&](std::vector<ScheduledReminder>& reminders) {
            // Pointers into the list, valid because nothing is added or erased until the loop over
            // them is done.
            std::vector<ScheduledReminder*> due;
            for (auto& r : reminders)
                if (r.fireTicks <= nowTicks)
                    due.push_back(&r);
            // A stable sort keeps reminders with the same fire time in the order the store listed
            // them.
            std::stable_sort(due.begin(), due.end(),
                             [](auto* a, auto* b) { return a->fireTicks < b->fireTicks; });
            std::vector<std::int32_t> finished;
            for (ScheduledReminder* r : due) {
                DesktopNotification n;
                n.appName = r->appName;
                // Passing the identifier from the previous showing asks the service to replace
                // that notification; 0 asks for a new one.
                n.replacesId = r->shownId;
                n.appIcon = r->smallIcon;
                n.summary = r->title;
                n.body = r->text;
                n.urgency = r->urgency;
                n.desktopEntry = "tiletrio";
                n.category = r->channel;
                n.imagePath = r->largeIcon;
                std::string error;
                const auto id = bus.Notify(n, &error);
                if (!id) {
                    // Skipping the rest leaves fireTicks as it was, so this reminder is due again
                    // next round.
                    ++report.failed;
                    report.error = error;
                    continue;
                }
                report.posted.push_back(r->id);
                r->shownId = *id;
                if (r->repeatTicks <= 0) {
                    finished.push_back(r->id);
                    continue;
                }
                // A day or more missed (the machine was off) is one reminder, not a burst.
                const std::int64_t late = nowTicks - r->fireTicks;
                // Moves on by whole periods to the first time strictly after now. With fire 100,
                // period 50 and now 230, late is 130, 130 / 50 + 1 = 3, and the new time is 250;
                // at now 200 it is also 250.
                r->fireTicks += (late / r->repeatTicks + 1) * r->repeatTicks;
            }
            std::erase_if(reminders, [&](const auto& r) {
                return std::find(finished.begin(), finished.end(), r.id) != finished.end();
            });
            // Reminders whose post failed still count here, so the next time can lie in the past.
            for (const auto& r : reminders)
                if (!report.nextFireTicks || r.fireTicks < *report.nextFireTicks)
                    report.nextFireTicks = r.fireTicks;
            // Without a post nothing in the list has changed, and false spares the write.
            return !report.posted.empty();
        },
        &storeError);
    // The store's error replaces any notification error and adds one to the failures.
    if (!stored) {
        report.error = storeError;
        ++report.failed;
    }
    return report;
}

}  // namespace platform
