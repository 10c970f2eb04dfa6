#pragma once
// How the desktop presents the game's reminders: under which name, how urgent, in which
// category.
#include <string>

#include "engine/world.h"

namespace Packs {

enum class NotificationImportance { None = 0, Low = 2, Default = 3, High = 4 };

class DesktopChanelSetting : public engine::Asset {
  public:
    std::string chanelId = "daily_reminder";
    std::string chanelName = "Tile Trio";
    NotificationImportance importance = NotificationImportance::Default;
    std::string description = "Daily reminders at the times you usually play";
};

}  // namespace Packs
