#pragma once
// The hidden host of the leaderboard client's frame tasks.
#include "engine/hidden_task_host.h"

namespace Packs {

class LeaderboardManagerHelper : public engine::HiddenTaskHost {};

}  // namespace Packs
