#pragma once
// The daily challenge as a run of the game: the same board for every player on a given day,
// played on progress of its own so the levels' progress never sees it.
#include <nlohmann/json.hpp>

#include <string>

#include "daily/daily_challenge.h"

namespace daily {

// The progress file of the run of `date`: one file a day, so yesterday's board, helps and
// kept position never reach today's.
std::string ProgressFileOf(const Date& date);
inline constexpr const char* kDailyAppSuffix = "-daily";

// Turns the game's configuration into that of the daily run of `date`: its own progress file,
// its own leaderboard application (the app name with "-daily"), the day's level and deal seed
// (from the "daily" section's `firstLevel` and `levelCount`), and deals proven winnable.
void ApplyDailyRun(nlohmann::json& config, const Date& date);

}  // namespace daily
