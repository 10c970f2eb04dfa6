/*
 * Rewrites a configuration in place for one day's run, reading the level range and app name first
 * and then overwriting the settings that the date decides.
 */
#include "daily/daily_run.h"

#include <algorithm>

#include "core/json_read.h"

namespace daily {

std::string ProgressFileOf(const Date& date) {
    return "daily-" + FormatDate(date) + ".dat";
}

void ApplyDailyRun(nlohmann::json& config, const Date& date) {
    if (!config.is_object())
        config = nlohmann::json::object();
    // Indexing a missing key inserts null, which is then replaced by an empty object, so the reads
    // and writes below can rely on each section.
    for (const char* section : {"daily", "storage", "server", "flow", "solver"})
        if (!config[section].is_object())
            config[section] = nlohmann::json::object();
    int firstLevel = 20, levelCount = 60;
    core::json_read::Read(config["daily"], "firstLevel", firstLevel);
    core::json_read::Read(config["daily"], "levelCount", levelCount);
    std::string app = "tiletrio";
    core::json_read::Read(config["server"], "appName", app);

    const DailyBoard board = BoardOf(date, std::max(firstLevel, 0), levelCount);
    config["daily"]["active"] = true;
    config["daily"]["date"] = FormatDate(date);
    config["storage"]["progressFile"] = ProgressFileOf(date);
    // The suffix goes onto whatever name is there, so apply this once per configuration: a second
    // call would give "tiletrio-daily-daily".
    config["server"]["appName"] = app + kDailyAppSuffix;
    config["flow"]["chosenLevel"] = board.levelIndex;
    config["flow"]["dealSeed"] = board.seed;
    // Every player meets the same board, so it must be one that can be won.
    config["solver"]["winnableDeals"] = true;
}

}  // namespace daily
