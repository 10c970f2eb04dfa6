/*
 * Finds free tiles in three ways: a pairwise walk, a grid search over a whole position list, and
 * running counts for tiles that do not move. The two faster ways sort tile indexes by the key of
 * their unit bucket and find a bucket's tiles by binary search. CoverCounts needs Build before
 * SetShown, which only adjusts counts along the cover lists made there.
 */
#include "board/cover_rule.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace GameComponents::cover_rule {

bool IsFreePlain(std::size_t index, const std::vector<engine::Vec3>& positions) {
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (i == index)
            continue;
        if (IsFont(positions[i], positions[index]) && IsOverlap(positions[i], positions[index]))
            return false;
    }
    return true;
}

namespace {
// Floor keeps buckets one unit wide across zero: -0.3 goes to -1 and 0.3 to 0, where a plain cast
// would put both in 0.
long long Bucket(float v) {
    return static_cast<long long>(std::floor(v));
}
// Puts bx in the high half and by in the low half. The mask keeps the sign bits of a negative by
// from overwriting bx.
long long Key(long long bx, long long by) {
    auto hi = static_cast<unsigned long long>(bx) << 32;
    auto lo = static_cast<unsigned long long>(by) & 0xffffffffULL;
    return static_cast<long long>(hi | lo);
}
}  // namespace

std::vector<bool> CoverGrid::Compute(const std::vector<engine::Vec3>& positions) {
    std::size_t n = positions.size();
    std::vector<bool> free(n, true);
    _keys.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        _keys[i] = Key(Bucket(positions[i].x), Bucket(positions[i].y));
    _order.resize(n);
    std::iota(_order.begin(), _order.end(), std::size_t{0});
    std::sort(_order.begin(), _order.end(),
              [&](std::size_t a, std::size_t b) { return _keys[a] < _keys[b]; });
    // Runs parallel to _order, so a position found by the binary search leads straight back to a
    // tile index.
    std::vector<long long> sortedKeys(n);
    for (std::size_t i = 0; i < n; ++i)
        sortedKeys[i] = _keys[_order[i]];

    for (std::size_t i = 0; i < n && n > 1; ++i) {
        const engine::Vec3& me = positions[i];
        long long bx = Bucket(me.x), by = Bucket(me.y);
        bool covered = false;
        for (long long dx = -1; dx <= 1 && !covered; ++dx) {
            for (long long dy = -1; dy <= 1 && !covered; ++dy) {
                long long key = Key(bx + dx, by + dy);
                auto range = std::equal_range(sortedKeys.begin(), sortedKeys.end(), key);
                for (auto it = range.first; it != range.second; ++it) {
                    std::size_t j = _order[static_cast<std::size_t>(it - sortedKeys.begin())];
                    if (j != i && IsFont(positions[j], me) && IsOverlap(positions[j], me)) {
                        covered = true;
                        // Leaves only the innermost loop; the tests of covered end the two outer
                        // ones.
                        break;
                    }
                }
            }
        }
        free[i] = !covered;
    }
    return free;
}

// Searches in the opposite direction to Compute: tile i is the front one here, and the tiles
// behind it are collected.
void CoverCounts::Build(const std::vector<engine::Vec3>& positions,
                        const std::vector<bool>& shown) {
    const std::size_t n = positions.size();
    std::vector<long long> keys(n);
    for (std::size_t i = 0; i < n; ++i)
        keys[i] = Key(Bucket(positions[i].x), Bucket(positions[i].y));
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<long long> sortedKeys(n);
    for (std::size_t i = 0; i < n; ++i)
        sortedKeys[i] = keys[order[i]];

    _first.assign(n + 1, 0);
    _covered.clear();
    _coveredBy.assign(n, 0);
    _shown = shown;
    // A list shorter than the positions leaves the remaining tiles hidden.
    _shown.resize(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        // Tile i owns the entries from _first[i] up to _first[i + 1]. If tile 0 covers 2 and 3,
        // tile 1 none and tile 2 covers 3, _covered starts 2 3 3 and _first starts 0 2 2 3.
        _first[i] = static_cast<std::uint32_t>(_covered.size());
        const engine::Vec3& me = positions[i];
        const long long bx = Bucket(me.x), by = Bucket(me.y);
        for (long long dx = -1; dx <= 1; ++dx) {
            for (long long dy = -1; dy <= 1; ++dy) {
                auto range =
                    std::equal_range(sortedKeys.begin(), sortedKeys.end(), Key(bx + dx, by + dy));
                for (auto it = range.first; it != range.second; ++it) {
                    std::size_t j = order[static_cast<std::size_t>(it - sortedKeys.begin())];
                    if (j != i && IsFont(me, positions[j]) && IsOverlap(me, positions[j])) {
                        _covered.push_back(static_cast<std::uint32_t>(j));
                        // Hidden tiles get their cover list too, but add to the counts only once
                        // SetShown shows them.
                        if (_shown[i])
                            ++_coveredBy[j];
                    }
                }
            }
        }
    }
    _first[n] = static_cast<std::uint32_t>(_covered.size());
    // Never empty, so CoveredBegin of a tile that covers nothing points somewhere.
    _covered.push_back(0);
}

bool CoverCounts::SetShown(std::size_t tile, bool shown) {
    // Without this return a repeated call would change the same counts twice.
    if (_shown[tile] == shown)
        return false;
    _shown[tile] = shown;
    const int step = shown ? 1 : -1;
    for (const std::uint32_t* j = CoveredBegin(tile); j != CoveredEnd(tile); ++j)
        _coveredBy[*j] += step;
    return true;
}

}  // namespace GameComponents::cover_rule
