#pragma once
// Which identifier a reminder is scheduled under and which texts it shows.
#include <cstdint>
#include <vector>

#include "engine/world.h"
#include "platform/system_language.h"
#include "reminders/push_setting.h"

namespace Packs {

class ICustomNotificationSetting {
  public:
    virtual ~ICustomNotificationSetting() = default;
    virtual std::int32_t PushId() const = 0;
    // The texts for `language`; null when the setting has none at all.
    virtual const PushSettingForLanguage* GetPushSetting(
        platform::SystemLanguage language) const = 0;
};

class CustomNotificationSetting : public engine::Asset, public ICustomNotificationSetting {
  public:
    std::int32_t pushId = 0;
    std::vector<PushSettingForLanguage> pushSettings;

    std::int32_t PushId() const override { return pushId; }
    // The first entry for `language`, else the first entry.
    const PushSettingForLanguage* GetPushSetting(platform::SystemLanguage language) const override;
};

}  // namespace Packs
