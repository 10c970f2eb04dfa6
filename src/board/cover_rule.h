#pragma once
// Which tiles are free: a tile is free when no tile nearer the viewer (smaller z) has its
// centre less than 0.9 units away on both axes.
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

}  // namespace GameComponents::cover_rule
