#include "ads/auto_show_app_open_ads.h"

#include "platform/preference_store.h"

namespace Packs {

namespace {
constexpr const char* kFirstOpenKey = "IsFirstOpen";
}

bool AutoShowAppOpenAds::FirstOpen() const {
    return platform::PreferenceStore::Shared().GetInt(kFirstOpenKey, 1) == 1;
}

void AutoShowAppOpenAds::SetFirstOpen(bool value) {
    platform::PreferenceStore::Shared().SetInt(kFirstOpenKey, value ? 1 : 0);
}

void AutoShowAppOpenAds::Start() {
    // Read before SetFirstOpen clears it; reading later would never report a first start.
    const bool firstOpen = FirstOpen();
    SetFirstOpen(false);
    if (!firstOpen || triggerOnFirstOpen)
        StartTask(IeShowWhenAvailable());
}

engine::Task AutoShowAppOpenAds::IeShowWhenAvailable() {
    // Looked at once a second, not every frame: an idle window may sleep meanwhile.
    while (!adsManager->AppOpenAdsAvailable())
        co_await engine::WaitRealtime{1};
    adsManager->ShowAppOpenAds([] {});
}

}  // namespace Packs
