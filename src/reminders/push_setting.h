#pragma once
// The texts of a reminder: alternatives per device language.
#include <string>
#include <vector>

#include "platform/system_language.h"

namespace Packs {

struct PushSetting {
    std::string title;
    std::string text;
};

struct PushSettingForLanguage {
    platform::SystemLanguage language = platform::SystemLanguage::English;
    std::vector<PushSetting> settings;

    // One of `settings`, each as likely as the others; null when there is none.
    const PushSetting* GetRandomSetting() const;
};

}  // namespace Packs
