#pragma once
// Daily reminders: the notification layer (manager, channel, texts), and in the game scene
// the start-up permission check, the daily schedule that learns the player's play times, and
// the question "Allow daily reminders?".
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/installer.h"
#include "reminders/custom_notification_setting.h"
#include "reminders/desktop_chanel_setting.h"
#include "reminders/notification_controller.h"
#include "reminders/notification_daily_schedule.h"
#include "reminders/notification_daily_schedule_instance.h"
#include "reminders/notification_manager.h"
#include "reminders/popup_allow_reminders.h"
#include "saved_data/saved_data_object.h"

namespace Packs {

struct RemindersConfig {
    int pushId = 100;
    int noticePerDay = 2;
    int differentMin = 120;
    std::string chanelId = "daily_reminder";
    std::string chanelName = "Tile Trio";
    int importance = 3;
    std::string description = "Daily reminders at the times you usually play";
    // Texts per device language; the first entry serves languages without one.
    std::vector<PushSettingForLanguage> texts;

    void Read(const nlohmann::json& section);
};

struct RemindersAssets {
    DesktopChanelSetting* chanel = nullptr;
    CustomNotificationSetting* setting = nullptr;
    NotificationManager* manager = nullptr;
    NotificationDailyScheduleInstance* scheduleInstance = nullptr;
    // Whether the game may ask the question now: from the second level on.
    SavedDataBoolObject* canAskPermission = nullptr;
    // Made by Wire.
    NotificationController* controller = nullptr;
    NotificationDailySchedule* schedule = nullptr;
    PopupAllowReminders* prompt = nullptr;
};

class RemindersInstaller : public engine::Installer {
  public:
    RemindersConfig config;
    RemindersAssets assets;

    void Create(engine::Installation& installation) override;
    void Wire(engine::Installation& installation, const engine::SceneSlots& slots) override;
};

}  // namespace Packs
