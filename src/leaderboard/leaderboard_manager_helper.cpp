/*
 * Makes its HTTP client on first use, then polls that client on every Update.
 */
#include "leaderboard/leaderboard_manager_helper.h"

namespace Packs {

platform::HttpClient& LeaderboardManagerHelper::Client() {
    if (!client)
        client = std::make_shared<platform::HttpClient>();
    return *client;
}

void LeaderboardManagerHelper::Update() {
    if (client)
        client->Poll();
}

}  // namespace Packs
