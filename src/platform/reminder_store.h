#pragma once
// Reminders waiting for their time, kept in a file in the data folder, one per identifier:
// scheduling an identifier again replaces what it held. The game writes it; the reminder
// agent (`tiletrio reminders`) reads it, posts what is due and re-arms what repeats. Every
// change is a read-modify-write under a lock file, so the two never undo each other.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ScheduledReminder {
    std::int32_t id = 0;
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    // Local wall-clock ticks: a daily reminder keeps its time of day across clock changes.
    std::int64_t fireTicks = 0;
    // Zero: once.
    std::int64_t repeatTicks = 0;
    std::string appName;
    std::string channel;
    int urgency = 1;
    // The notification service's identifier of what is on screen for it; 0 for nothing.
    std::uint32_t shownId = 0;
};

class ReminderStore {
  public:
    explicit ReminderStore(std::filesystem::path file);

    // The reminders in the file by identifier; an absent file holds none, a damaged one is
    // reported in `error` and reads as none.
    std::vector<ScheduledReminder> Read(std::string* error = nullptr) const;
    // Reads under the lock, lets `change` edit the list and writes it back when `change`
    // returns true. False with `error` filled when the file could not be locked or written.
    bool Update(const std::function<bool(std::vector<ScheduledReminder>&)>& change,
                std::string* error = nullptr);

    const std::filesystem::path& File() const { return file_; }

  private:
    std::filesystem::path file_;
};

// The data folder's reminders file.
std::filesystem::path RemindersFile();

}  // namespace platform
