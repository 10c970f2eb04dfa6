#include "sharing/rate_config.h"

#include "platform/share_sheet.h"
#include "sharing/store_link.h"

namespace Packs {

std::string RateConfig::GetLink() const {
    return StoreLink(storeHost);
}

void RateConfig::OpenRateLink() {
    if (platform::LinkHandler* links = platform::CurrentLinkHandler())
        links->OpenUrl(GetLink());
    onOpenRateLink.Invoke();
}

}  // namespace Packs
