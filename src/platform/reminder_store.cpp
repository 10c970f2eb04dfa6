/*
 * Stores reminders as a JSON array and lets several processes edit it in turn. Read parses the
 * file into a list with one entry per identifier, sorted by identifier. Update holds an exclusive
 * lock on a neighbouring file while it reads, runs the caller's change and writes the result, so
 * no other Update can slip in between. Read on its own takes no lock.
 */
#include "platform/reminder_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/data_folder.h"
#include "platform/file_io.h"
#include "platform/wall_clock.h"

namespace platform {

namespace {

using Json = nlohmann::ordered_json;

// Lets callers pass null when they do not want the error text.
void Fill(std::string* out, std::string text) {
    if (out != nullptr)
        *out = std::move(text);
}

// Held for the life of the object: an exclusive lock on the store's lock file.
class FileLock {
  public:
    // Blocks until the lock is free. A failure does not throw: it leaves Held() false and the
    // reason in Error(), so the caller must check before going on.
    explicit FileLock(const std::filesystem::path& path) {
        // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor, which would
        // hold the lock beyond this object's life.
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            error_ = fmt::format("cannot open {}: {}", path.string(), std::strerror(errno));
            return;
        }
        while (::flock(fd_, LOCK_EX) != 0) {
            // A signal can interrupt the wait with EINTR; that is no failure, and the loop asks
            // again.
            if (errno != EINTR) {
                // The message is built before close, which may change errno.
                error_ = fmt::format("cannot lock {}: {}", path.string(), std::strerror(errno));
                ::close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~FileLock() {
        // Closing the descriptor releases the lock. The lock file itself stays on disk for the
        // next user.
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool Held() const { return fd_ >= 0; }
    const std::string& Error() const { return error_; }

  private:
    int fd_ = -1;
    std::string error_;
};

// The keys must match those FromJson reads. "fire" is a readable form of the time and is not read
// back, so editing it by hand changes nothing; "fireTicks" counts. The repeat is kept in whole
// seconds.
Json ToJson(const ScheduledReminder& r) {
    Json j = Json::object();
    j["id"] = r.id;
    j["title"] = r.title;
    j["text"] = r.text;
    j["smallIcon"] = r.smallIcon;
    j["largeIcon"] = r.largeIcon;
    j["fire"] = FormatIsoDateTime(r.fireTicks);
    j["fireTicks"] = r.fireTicks;
    j["repeatSeconds"] = r.repeatTicks / kTicksPerSecond;
    j["appName"] = r.appName;
    j["channel"] = r.channel;
    j["urgency"] = r.urgency;
    j["shownId"] = r.shownId;
    return j;
}

// Copies a member into `out` only if it is present and of the right kind, string or integer;
// otherwise `out` keeps its value and the result is false. FromJson uses the result for required
// members and ignores it for optional ones.
template <class T>
bool Member(const Json& j, const char* key, T& out) {
    if (!j.contains(key))
        return false;
    const Json& v = j[key];
    if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string())
            return false;
    } else if (!v.is_number_integer()) {
        return false;
    }
    out = v.get<T>();
    return true;
}

// An entry needs id, fireTicks, title and text; without one of them it is rejected. The other
// members keep the defaults of ScheduledReminder when absent or of the wrong kind.
std::optional<ScheduledReminder> FromJson(const Json& j) {
    ScheduledReminder r;
    std::int64_t repeatSeconds = 0;
    if (!j.is_object() || !Member(j, "id", r.id) || !Member(j, "fireTicks", r.fireTicks) ||
        !Member(j, "title", r.title) || !Member(j, "text", r.text))
        return std::nullopt;
    Member(j, "smallIcon", r.smallIcon);
    Member(j, "largeIcon", r.largeIcon);
    Member(j, "repeatSeconds", repeatSeconds);
    Member(j, "appName", r.appName);
    Member(j, "channel", r.channel);
    Member(j, "urgency", r.urgency);
    Member(j, "shownId", r.shownId);
    // A negative repeat becomes 0, which means once, and seconds are turned back into ticks.
    r.repeatTicks = std::max<std::int64_t>(0, repeatSeconds) * kTicksPerSecond;
    return r;
}

}  // namespace

std::filesystem::path RemindersFile() {
    return DataFolder() / "reminders.json";
}

ReminderStore::ReminderStore(std::filesystem::path file) : file_(std::move(file)) {}

std::vector<ScheduledReminder> ReminderStore::Read(std::string* error) const {
    std::vector<ScheduledReminder> out;
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec))
        return out;
    std::string readError;
    const auto bytes = ReadFileBytes(file_, &readError);
    if (!bytes) {
        Fill(error, readError);
        return out;
    }
    // With exceptions off, malformed text parses to a discarded value, which fails the object test
    // below like any other wrong document.
    const Json doc = Json::parse(*bytes, nullptr, false);
    if (!doc.is_object() || !doc.contains("reminders") || !doc["reminders"].is_array()) {
        Fill(error, fmt::format("{} is not a reminders file", file_.string()));
        return out;
    }
    int damaged = 0;
    for (const Json& entry : doc["reminders"]) {
        auto r = FromJson(entry);
        // A bad entry is only counted, so the good ones around it are still returned, with the
        // count reported in `error`.
        if (!r) {
            ++damaged;
            continue;
        }
        // One per identifier: a later duplicate replaces an earlier one.
        auto same =
            std::find_if(out.begin(), out.end(), [&](const auto& o) { return o.id == r->id; });
        if (same != out.end())
            *same = std::move(*r);
        else
            out.push_back(std::move(*r));
    }
    if (damaged > 0)
        Fill(error, fmt::format("{} damaged entries in {} were skipped", damaged, file_.string()));
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return out;
}

// `change` runs while the lock is held, so it must not call Update on the same file: the second
// lock would wait for the first for ever.
bool ReminderStore::Update(const std::function<bool(std::vector<ScheduledReminder>&)>& change,
                           std::string* error) {
    std::error_code ec;
    if (file_.has_parent_path())
        std::filesystem::create_directories(file_.parent_path(), ec);
    // Locking a file of its own, such as reminders.json.lock, works even before the reminders file
    // exists.
    FileLock lock(file_.string() + ".lock");
    if (!lock.Held()) {
        Fill(error, lock.Error());
        return false;
    }
    std::vector<ScheduledReminder> reminders = Read();
    // Declining to write is a success, so true does not mean that the file changed.
    if (!change(reminders))
        return true;
    // `change` may add or reorder entries freely; sorting here keeps the file in identifier order.
    std::sort(reminders.begin(), reminders.end(),
              [](const auto& a, const auto& b) { return a.id < b.id; });
    Json list = Json::array();
    for (const auto& r : reminders)
        list.push_back(ToJson(r));
    // The nested braces make an object with the single member "reminders", the shape Read checks
    // for.
    const Json doc = {{"reminders", std::move(list)}};
    std::string writeError;
    if (!AtomicWriteFile(file_, doc.dump(2) + "\n", &writeError)) {
        Fill(error, writeError);
        return false;
    }
    return true;
}

}  // namespace platform
