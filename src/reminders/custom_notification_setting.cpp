/*
 * Looks up a reminder's texts by language; the pointer returned leads into pushSettings, so
 * changing that vector can invalidate it.
 */
#include "reminders/custom_notification_setting.h"

namespace Packs {

const PushSettingForLanguage* CustomNotificationSetting::GetPushSetting(
    platform::SystemLanguage language) const {
    for (const auto& entry : pushSettings)
        if (entry.language == language)
            return &entry;
    return pushSettings.empty() ? nullptr : &pushSettings.front();
}

}  // namespace Packs
