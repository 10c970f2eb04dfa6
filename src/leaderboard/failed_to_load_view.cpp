/*
 * Picks between the two panels once per enable, so a network change while the view stays up does
 * not swap them.
 */
#include "leaderboard/failed_to_load_view.h"

#include "platform/device_info.h"

namespace Packs {

bool FailedToLoadView::Offline() {
    return platform::DeviceInfo::Reachability() == platform::NetworkReachability::NotReachable;
}

void FailedToLoadView::OnEnable() {
    const bool offline = Offline();
    if (noInternetView)
        noInternetView->SetActive(offline);
    if (serverFailedView)
        serverFailedView->SetActive(!offline);
}

}  // namespace Packs
