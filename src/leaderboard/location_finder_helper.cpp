/*
 * Creates an HTTP client on first demand and polls it in Update once it exists.
 */
#include "leaderboard/location_finder_helper.h"

namespace Packs {

platform::HttpClient& LocationFinderHelper::Client() {
    if (!client)
        client = std::make_shared<platform::HttpClient>();
    return *client;
}

void LocationFinderHelper::Update() {
    if (client)
        client->Poll();
}

}  // namespace Packs
