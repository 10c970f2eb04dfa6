/*
 * Formats results as single-line JSON, where doubled braces print as one and no newline is added.
 */
#include "app/sim/level_outcome.h"

#include <fmt/format.h>

namespace app::sim {

std::string LevelLine(const LevelOutcome& o) {
    return fmt::format(
        R"({{"level":{},"map":{},"tiles":{},"won":{},"taps":{},"undos":{},"shuffles":{},)"
        R"("continues":{},"frames":{}}})",
        o.level, o.map, o.tiles, o.won ? "true" : "false", o.taps, o.undos, o.shuffles, o.continues,
        o.frames);
}

std::string SummaryLine(int levels, int won) {
    // Zero levels give a rate of 0; 2 of 3 prints 0.667.
    double rate = levels > 0 ? static_cast<double>(won) / levels : 0.0;
    return fmt::format(R"({{"levels":{},"won":{},"win_rate":{:.3f}}})", levels, won, rate);
}

}  // namespace app::sim
