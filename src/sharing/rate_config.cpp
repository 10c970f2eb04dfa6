/*
 * Builds the link anew for each attempt, and treats a missing link handler like a failed open: a
 * warning, then onOpenRateLinkFailed.
 */
#include "sharing/rate_config.h"

#include "core/log.h"
#include "platform/share_sheet.h"
#include "sharing/store_link.h"

namespace Packs {

std::string RateConfig::GetLink() const {
    return StoreLink(storeHost);
}

void RateConfig::OpenRateLink() {
    platform::LinkHandler* links = platform::CurrentLinkHandler();
    if (!links || !links->OpenUrl(GetLink())) {
        core::Log::Warning("Cannot open the store page {0}", GetLink());
        onOpenRateLinkFailed.Invoke();
    }
    onOpenRateLink.Invoke();
}

}  // namespace Packs
