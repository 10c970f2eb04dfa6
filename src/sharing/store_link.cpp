/*
 * Joins the host and the application's identifier verbatim, so storeHost must come without scheme
 * or trailing slash.
 */
#include "sharing/store_link.h"

#include "platform/app_info.h"

namespace Packs {

std::string StoreLink(const std::string& storeHost) {
    return "https://" + storeHost +
           "/store/apps/details?id=" + std::string(platform::AppIdentifier()) +
           "&referrer=utm_source=in_app_share";
}

}  // namespace Packs
