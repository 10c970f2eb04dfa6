#pragma once
// Which tiles are free: a tile is free when no tile nearer the viewer (smaller z) has its
// centre less than 0.9 units away on both axes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace GameComponents::cover_rule {

inline constexpr float kOverlap = 0.9f;

inline bool IsFont(engine::Vec3 front, engine::Vec3 back) {
    return front.z < back.z;
}
inline bool IsOverlap(engine::Vec3 a, engine::Vec3 b) {
    return std::abs(a.x - b.x) < kOverlap && std::abs(a.y - b.y) < kOverlap;
}

// The plain walk over every other tile.
bool IsFreePlain(std::size_t index, const std::vector<engine::Vec3>& positions);

// The same answer for every tile, from a grid of unit buckets: two tiles closer than 0.9 on
// both axes always sit in neighbouring buckets, so each tile looks at its 3x3 block only.
class CoverGrid {
  public:
    std::vector<bool> Compute(const std::vector<engine::Vec3>& positions);

  private:
    std::vector<long long> _keys;
    std::vector<std::size_t> _order;
};

// Each tile's count of shown tiles that cover it, for a board whose tiles stay where they
// were dealt: what covers what is found once, and a tile leaving or coming back (a tap, an
// undo, a continue, a restored level) changes only the counts of the tiles it covers. A
// shown tile is free when its count is zero, the plain walk's answer over the shown tiles.
class CoverCounts {
  public:
    void Build(const std::vector<engine::Vec3>& positions, const std::vector<bool>& shown);
    // False when the tile was in that state already.
    bool SetShown(std::size_t tile, bool shown);
    bool IsShown(std::size_t tile) const { return _shown[tile]; }
    bool IsFree(std::size_t tile) const { return _coveredBy[tile] == 0; }
    std::size_t size() const { return _coveredBy.size(); }
    // The tiles `tile` covers.
    const std::uint32_t* CoveredBegin(std::size_t tile) const { return &_covered[_first[tile]]; }
    const std::uint32_t* CoveredEnd(std::size_t tile) const {
        return &_covered[0] + _first[tile + 1];
    }

  private:
    std::vector<std::uint32_t> _first;    // per tile, where its covered tiles start
    std::vector<std::uint32_t> _covered;  // the covered tiles of every tile, one after another
    std::vector<int> _coveredBy;
    std::vector<bool> _shown;
};

}  // namespace GameComponents::cover_rule
