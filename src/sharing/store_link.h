#pragma once
#include <string>

namespace Packs {

// The game's page in the store on `storeHost`, tagged as reached from inside the game:
// https://<host>/store/apps/details?id=<app id>&referrer=utm_source=in_app_share
std::string StoreLink(const std::string& storeHost);

}  // namespace Packs
