#pragma once
// Integer position of the map files, in hundredths of a tile; z is depth (smaller is nearer).
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace GameComponents {

struct Number3 {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;

    // Any other length is logged and read as the origin, so one bad entry keeps the map usable.
    static Number3 FromArray(const std::vector<int>& arr);

    // Saturating: offsets of a broken map file that would pass the 32-bit range stay at its
    // edge instead of overflowing.
    Number3 operator+(const Number3& o) const { return {Add(x, o.x), Add(y, o.y), Add(z, o.z)}; }
    bool operator==(const Number3&) const = default;

  private:
    static std::int32_t Add(std::int32_t a, std::int32_t b) {
        const std::int64_t sum = std::int64_t{a} + b;
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max()));
    }
};

}  // namespace GameComponents
