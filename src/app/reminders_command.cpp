/*
 * Delivers due reminders from the store, either in one round or in a loop that sleeps between
 * rounds until a signal ends it. Both modes share Round, which posts and reports. The clock and
 * the data folder are process-wide settings, so the command applies its flags to them before it
 * builds the store. A bad command line returns 2, a single round with failed posts returns 1, and
 * the daemon reports failures but keeps going.
 */
#include "app/reminders_command.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "app/command_line.h"
#include "platform/data_folder.h"
#include "platform/notification_bus.h"
#include "platform/reminder_agent.h"
#include "platform/reminder_store.h"
#include "platform/wall_clock.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: tiletrio reminders --once|--daemon [--data-dir DIR] [--now YYYY-MM-DDTHH:MM:SS]\n";

// Posts what is due; the report's lines go to `out`.
platform::DeliveryReport Round(platform::ReminderStore& store, std::ostream& out) {
    // The bus lives for one round only, so each round of the daemon starts with a new one.
    platform::NotificationBus bus;
    platform::DeliveryReport report =
        platform::DeliverDueReminders(store, bus, platform::WallClock::LocalTicks());
    for (std::int32_t id : report.posted)
        out << "posted reminder " << id << "\n";
    // The daemon may now sleep for up to a minute, and buffered lines would stay unseen that long.
    out.flush();
    return report;
}

// Only one agent per data folder: a second one would post every reminder twice.
bool TakeAgentLock(const fs::path& folder, int& fd) {
    // The lock, not the file's existence, marks a running agent: the kernel drops it when the
    // process ends, so a leftover file blocks nobody. LOCK_NB makes a second agent give up at once
    // instead of waiting.
    fd = ::open((folder / "reminders-agent.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

int RunDaemon(platform::ReminderStore& store, std::ostream& out, std::ostream& err) {
    int lock = -1;
    if (!TakeAgentLock(platform::DataFolder(), lock)) {
        err << "tiletrio reminders: an agent already delivers the reminders of "
            << platform::DataFolder().string() << "\n";
        return 0;
    }
    out << "delivering the reminders of " << platform::DataFolder().string() << std::endl;
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGHUP);
    // Once blocked, these signals stay pending instead of killing the process, so a round in
    // progress finishes before sigtimedwait picks the signal up.
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    for (;;) {
        const platform::DeliveryReport report = Round(store, out);
        if (report.failed > 0)
            err << "tiletrio reminders: " << report.error << "\n";
        // Sleep until the next is due, but look again each minute: the game may have
        // scheduled an earlier one, and the clock may have jumped.
        std::int64_t wait = 60 * platform::kTicksPerSecond;
        // A reminder due in 20 s gives a wait of 20 s, one due in 5 minutes gives 60 s, and an
        // overdue one gives 1 s, which keeps the loop from spinning. After a failure the full
        // minute stands before the next try.
        if (report.nextFireTicks && report.failed == 0)
            wait =
                std::clamp<std::int64_t>(*report.nextFireTicks - platform::WallClock::LocalTicks(),
                                         platform::kTicksPerSecond, wait);
        // A tick is 100 ns, hence the factor: 1.5 s becomes 1 second and 500,000,000 ns.
        timespec limit{static_cast<time_t>(wait / platform::kTicksPerSecond),
                       static_cast<long>(wait % platform::kTicksPerSecond) * 100};
        // Returns the signal's number, or -1 when the time runs out, which starts the next round.
        const int signal = sigtimedwait(&stop, nullptr, &limit);
        if (signal > 0)
            break;
    }
    ::close(lock);
    return 0;
}

}  // namespace

int RunRemindersCommand(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
    std::string error;
    auto flags = Flags::Parse(args, {"data-dir", "now"}, {"once", "daemon", "help"}, error);
    if (!flags) {
        err << "tiletrio reminders: " << error << "\n" << kUsage;
        return 2;
    }
    if (flags->Has("help")) {
        out << kUsage;
        return 0;
    }
    // The two flags being equal covers both wrong cases, neither given and both given.
    if (!flags->positional().empty() || flags->Has("once") == flags->Has("daemon")) {
        err << kUsage;
        return 2;
    }
    if (flags->Has("now")) {
        const auto now = platform::ParseIsoDateTime(flags->Get("now"));
        if (!now) {
            err << "tiletrio reminders: --now wants a local date and time such as "
                   "2024-05-01T12:30:00\n";
            return 2;
        }
        platform::WallClock::StartAt(*now);
    }
    if (flags->Has("data-dir")) {
        std::error_code ec;
        fs::create_directories(flags->Get("data-dir"), ec);
        platform::SetDataFolder(flags->Get("data-dir"));
    }
    platform::ReminderStore store(platform::RemindersFile());
    if (flags->Has("daemon"))
        return RunDaemon(store, out, err);
    const platform::DeliveryReport report = Round(store, out);
    if (report.failed > 0) {
        err << "tiletrio reminders: " << report.failed << " not posted: " << report.error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace app
