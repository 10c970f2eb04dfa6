/*
 * Logs one "new_user_at_" event per installation while the saved level is still low; the flag is
 * stored inverted, so a missing key reads as 0, not yet reported.
 */
#include "analytics/first_open_at_app_version_logger.h"

#include "platform/app_info.h"
#include "platform/preference_store.h"

namespace Packs {

bool FirstOpenAtAppVersionLogger::IsFirstCheck() const {
    return platform::PreferenceStore::Shared().GetInt(kIsNewUserKey, 0) == 0;
}

void FirstOpenAtAppVersionLogger::SetIsFirstCheck(bool value) {
    platform::PreferenceStore::Shared().SetInt(kIsNewUserKey, value ? 0 : 1);
}

void FirstOpenAtAppVersionLogger::CheckAndLog() {
    if (!IsFirstCheck())
        return;
    // With a limit of 2, level 2 still reports; level 3 returns with the flag untouched.
    if (levelIndex == nullptr || levelIndex->Value() > maxLevelToCheckIsNewUser)
        return;
    SetIsFirstCheck(false);
    if (analyticController)
        analyticController->LogEvent("new_user_at_" + std::string(platform::AppVersion()));
}

}  // namespace Packs
