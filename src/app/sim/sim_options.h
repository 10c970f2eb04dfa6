#pragma once
// What one simulator run is asked to do.
#include <string>

namespace app::sim {

enum class BotKind { Greedy, Random };
// Which helps the bot may use: none, undo only, or undo, shuffle and one continue.
enum class HelpsMode { None, Undo, All };

// How many of each help a bot allows itself per level attempt (the free uses of the game's
// configuration, read when the content loads); the continue is once by rule.
struct HelpBudget {
    int undos = 3;
    int shuffles = 2;
};

struct SimOptions {
    int firstLevel = 1;  // 1-based, inclusive
    int lastLevel = 1;
    unsigned seed = 1;
    BotKind bot = BotKind::Greedy;
    HelpsMode helps = HelpsMode::None;
    HelpBudget budget;
    std::string assetsDir;
    std::string logFile;  // empty: the game's log is off during the run
    bool winnable = false;  // deal again until the solver proves the deal winnable
};

}  // namespace app::sim
