/*
 * Gives reminder tests control over time, environment and platform. Requests made through the
 * world's notification manager reach a recorder, which notes them and answers permission questions
 * at once or when the test calls the kept callback. The clock, the time zone, the data folder and
 * the preference store are shared by the whole process, so the helpers here put them back on
 * destruction. Tests that touch files add DesktopFolders to the base fixture.
 */
#pragma once
// A world with the notification layer over a recording platform manager, a frozen wall clock
// in a pinned time zone, and an in-memory storage for the sessions.
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data_folder.h"
#include "platform/preference_store.h"
#include "platform/wall_clock.h"
#include "reminders/notification_manager.h"
#include "support/engine_fixture.h"
#include "support/memory_storage.h"

namespace reminders_testing {

// What the reminder logic asked of the platform, in order.
class RecordingNotificationManager : public Packs::INotificationManager {
  public:
    // The time is kept as bare ticks without its kind; an empty repeat means a reminder that fires
    // once.
    struct Scheduled {
        std::int32_t id;
        std::int64_t fireTicks;
        std::optional<std::int64_t> repeatTicks;
        std::string smallIcon, largeIcon;
    };

    // Independent of `answer`: a request doesn't change what is reported here.
    Packs::PermissionStatus status = Packs::PermissionStatus::Authorized;
    // Answer given to RequestPermissions; none keeps the request waiting.
    std::optional<Packs::PermissionStatus> answer = Packs::PermissionStatus::Authorized;
    // Both lists only grow, so scheduling one identifier twice gives two entries. A test that
    // wants the latest requests clears them first.
    std::vector<Scheduled> scheduled;
    std::vector<std::int32_t> cancelled;
    std::vector<std::string> calls;  // "request", "cancel all", ...
    // Set only by a request made while `answer` is empty.
    std::function<void(Packs::PermissionStatus)> pendingRequest;

    Packs::PermissionStatus PermissionStatus() override { return status; }
    void RequestPermissions(std::function<void(Packs::PermissionStatus)> result) override {
        calls.push_back("request");
        if (!answer) {
            pendingRequest = result;
            return;
        }
        // Calling an empty std::function would throw, so a request without a callback is only
        // noted.
        if (result)
            result(*answer);
    }
    void ScheduleNotification(const Packs::ICustomNotificationSetting& setting,
                              Packs::DateTime time, std::optional<Packs::Duration> repeat,
                              const std::string& smallIcon, const std::string& largeIcon) override {
        calls.push_back("schedule " + std::to_string(setting.PushId()));
        scheduled.push_back({setting.PushId(), time.ticks,
                             repeat ? std::optional<std::int64_t>(repeat->ticks) : std::nullopt,
                             smallIcon, largeIcon});
    }
    void CancelNotification(std::int32_t pushId) override {
        calls.push_back("cancel " + std::to_string(pushId));
        cancelled.push_back(pushId);
    }
    // Noted in `calls` alone; the scheduled entries stay for the test to look at.
    void CancelAllNotification() override { calls.push_back("cancel all"); }
};

// Sets an environment variable for the life of the object; an empty value unsets it.
class ScopedEnv {
  public:
    // Keeps the pointer and not a copy, so the name must outlive the object; string literals do.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value.empty())
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    // Empty if the variable was not set before, in which case it is removed again.
    std::optional<std::string> old_;
};

// A fresh data folder and desktop configuration folder, with the preference store reopened
// there; everything is put back afterwards.
class DesktopFolders {
  public:
    DesktopFolders() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tt_reminders_XXXXXX");
        // mkdtemp replaces the X's in the pattern and returns the finished path.
        root = ::mkdtemp(pattern.data());
        data = root / "data";
        config = root / "config";
        std::filesystem::create_directories(data);
        platform::SetDataFolder(data);
        // Comes after the new data folder is set, so that the store's next use opens there and not
        // on what an earlier test left.
        platform::PreferenceStore::ResetShared();
        configEnv_ = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", config.string());
    }
    ~DesktopFolders() {
        // The store is dropped before its folder goes away. The configuration variable is put back
        // last, when the members are destroyed after this body.
        platform::PreferenceStore::ResetShared();
        platform::SetDataFolder({});
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::filesystem::path root, data, config;

  private:
    std::unique_ptr<ScopedEnv> configEnv_;
};

class RemindersTest : public testing_support::EngineTest {
  protected:
    RemindersTest() {
        const char* tz = std::getenv("TZ");
        if (tz)
            savedTz_ = tz;
        // UTC makes local and Unix times agree, so expected times don't depend on the machine's
        // zone.
        setenv("TZ", "UTC", 1);
        tzset();
        manager = world.CreateAsset<Packs::NotificationManager>("NotificationManager");
        auto owned = std::make_unique<RecordingNotificationManager>();
        // Taken before ownership moves to the manager; usable as long as the manager keeps its
        // platform object.
        recorder = owned.get();
        manager->UsePlatformManager(std::move(owned));
        storage = world.CreateAsset<testing_support::MemoryDataStorage>("Progress");
    }
    ~RemindersTest() override {
        // The frozen time is global and would otherwise carry over into the next test.
        platform::WallClock::Reset();
        if (savedTz_)
            setenv("TZ", savedTz_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    // "2024-05-01T09:55:00" as local ticks.
    static std::int64_t At(const std::string& iso) { return *platform::ParseIsoDateTime(iso); }
    static void SetClock(const std::string& iso) { platform::WallClock::Freeze(At(iso)); }

    Packs::NotificationManager* manager = nullptr;
    RecordingNotificationManager* recorder = nullptr;
    testing_support::MemoryDataStorage* storage = nullptr;

  private:
    std::optional<std::string> savedTz_;
};

}  // namespace reminders_testing
