#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace server::leaderboard {

// How far a player's score can honestly rise in a stretch of time: a level takes at least
// the shortest level time and pays at most the largest level bonus, and one level more is
// always allowed (it may have been won just before the previous post).
class ScoreBound {
  public:
    ScoreBound(int64_t largestLevelBonus, std::chrono::milliseconds shortestLevel)
        : largestLevelBonus_(largestLevelBonus), shortestLevel_(shortestLevel) {}

    // The largest rise within `elapsedMillis` (a negative time counts as none).
    int64_t LargestRise(int64_t elapsedMillis) const;

    int64_t LargestLevelBonus() const { return largestLevelBonus_; }
    int64_t ShortestLevelMillis() const { return shortestLevel_.count(); }

    // The largest "BaseGold" of the game's level table (a JSON array of level rows). Empty
    // optional and `error` set when the file is missing or holds no level.
    static std::optional<int64_t> LargestBonusIn(const std::string& path, std::string& error);

  private:
    int64_t largestLevelBonus_;
    std::chrono::milliseconds shortestLevel_;
};

}  // namespace server::leaderboard
