#include "leaderboard/failed_to_load_view.h"

#include "platform/device_info.h"

namespace Packs {

void FailedToLoadView::OnEnable() {
    const bool offline =
        platform::DeviceInfo::Reachability() == platform::NetworkReachability::NotReachable;
    if (noInternetView)
        noInternetView->SetActive(offline);
    if (serverFailedView)
        serverFailedView->SetActive(!offline);
}

}  // namespace Packs
