/*
 * Keeps the server's copy of the player's public data up to date after login. A login first
 * overwrites the manager's CurrentPublicData with what the server sent, then starts a task that
 * asks for the country, may pick an avatar, and from then on watches that same object for changes
 * to post. The three pointers must be set before the component is enabled.
 */
#include "leaderboard/auto_sync_public_data.h"

#include <memory>

#include "core/random.h"
#include "platform/preference_store.h"

namespace Packs {
// The flag is stored inverted: an absent key reads as 0, so a device that has never picked still
// needs an avatar, and passing false to the setter stores 1.
bool AutoSyncPublicData::NeedAutoRandomAvatar() const {
    return platform::PreferenceStore::Shared().GetInt(kAutoRandomAvatarKey, 0) == 0;
}

void AutoSyncPublicData::SetNeedAutoRandomAvatar(bool value) {
    platform::PreferenceStore::Shared().SetInt(kAutoRandomAvatarKey, value ? 0 : 1);
}

void AutoSyncPublicData::OnEnable() {
    leaderboardManager->OnLoggedIn.Subscribe(this,
                                             &AutoSyncPublicData::LeaderboardManagerOnOnLoggedIn);
    // A login that finished before the subscription is not announced again to this component, so
    // it is handled at once.
    if (leaderboardManager->LoggedIn())
        LeaderboardManagerOnOnLoggedIn();
}

void AutoSyncPublicData::OnDisable() {
    leaderboardManager->OnLoggedIn.Unsubscribe(this,
                                               &AutoSyncPublicData::LeaderboardManagerOnOnLoggedIn);
}

void AutoSyncPublicData::LeaderboardManagerOnOnLoggedIn() {
    const auto& downloaded = leaderboardManager->DownloadedUserData;
    const PublicData fromServer =
        PublicData::FromJson(downloaded ? downloaded->publicData : std::string());
    leaderboardManager->CurrentPublicData.CopyFrom(fromServer);
    StartTask(IePostPublicData(&leaderboardManager->CurrentPublicData));
}

engine::Task AutoSyncPublicData::IePostPublicData(PublicData* data) {
    // Subscribed after the copy from the server, so that copy posts nothing.
    // The guard lives in the task's frame, so the subscription ends however the task ends.
    auto changed = std::make_shared<bool>(false);
    engine::Subscription subscription =
        data->OnDataChanged.Subscribe([changed] { *changed = true; });

    LeaderboardManager* manager = leaderboardManager;
    // The callback captures the manager, not this component, so a late answer does not go through
    // the component.
    locationFinder->GetCountry(
        [manager](std::string country) { manager->CurrentPublicData.SetCountry(country); });

    if (NeedAutoRandomAvatar() && data->AvatarId() == 0) {
        SetNeedAutoRandomAvatar(false);
        const int count = static_cast<int>(avatarGetter->GetAllAvatars().size());
        if (count > 0)
            data->SetAvatar(core::Random::Range(0, count));
    }

    while (true) {
        // The flag is cleared before the post starts, so a change made during the post sets it
        // again and goes out in a later round. Several changes within one wait share a single
        // post.
        co_await engine::WaitSeconds{kPostInterval};
        if (!*changed)
            continue;
        *changed = false;
        auto posted = std::make_shared<bool>(false);
        LeaderboardManager::ResultCallback onPosted = [posted](bool ok) { *posted = ok; };
        engine::TaskHandle post = leaderboardManager->PostPublicData(onPosted);
        co_await post;
        // A failed post raises the flag again, which retries the data after the next wait.
        if (!*posted)
            *changed = true;
    }
}

}  // namespace Packs
