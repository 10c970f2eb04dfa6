#include "server/leaderboard/score_bound.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

namespace server::leaderboard {

int64_t ScoreBound::LargestRise(int64_t elapsedMillis) const {
    // In floating point: a bonus near the int32 range times years of milliseconds would
    // overflow a 64-bit product, and the answer only ever meets a score below 2^31.
    const double levels = static_cast<double>(std::max<int64_t>(0, elapsedMillis)) /
                          static_cast<double>(std::max<int64_t>(1, shortestLevel_.count()));
    const double rise = static_cast<double>(largestLevelBonus_) * (levels + 1.0);
    return rise >= 9.0e18 ? INT64_MAX : static_cast<int64_t>(rise);
}

std::optional<int64_t> ScoreBound::LargestBonusIn(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the level table " + path;
        return std::nullopt;
    }
    const nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
    int64_t largest = 0;
    bool any = false;
    if (table.is_array()) {
        for (const auto& row : table) {
            const auto bonus = row.is_object() ? row.find("BaseGold") : row.end();
            if (row.is_object() && bonus != row.end() && bonus->is_number_integer()) {
                largest = std::max(largest, bonus->get<int64_t>());
                any = true;
            }
        }
    }
    if (!any || largest <= 0) {
        error = "the level table " + path + " has no level with a BaseGold";
        return std::nullopt;
    }
    return largest;
}

}  // namespace server::leaderboard
