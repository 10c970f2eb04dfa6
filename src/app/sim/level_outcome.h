#pragma once
// The result of one simulated level, and the JSON lines the simulator prints.
#include <string>

namespace app::sim {

struct LevelOutcome {
    int level = 0;  // 1-based, as on the command line
    int map = 0;    // 1-based, as the level table writes it
    int tiles = 0;
    bool won = false;
    int taps = 0;
    int undos = 0;
    int shuffles = 0;
    int continues = 0;
    long frames = 0;
};

std::string LevelLine(const LevelOutcome& outcome);
// The rate is printed with three decimals so equal runs print equal bytes.
std::string SummaryLine(int levels, int won);

}  // namespace app::sim
