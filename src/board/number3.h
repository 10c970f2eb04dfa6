#pragma once
// Integer position of the map files, in hundredths of a tile; z is depth (smaller is nearer).
#include <cstdint>
#include <vector>

namespace GameComponents {

struct Number3 {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;

    // Any other length is logged and read as the origin, so one bad entry keeps the map usable.
    static Number3 FromArray(const std::vector<int>& arr);

    Number3 operator+(const Number3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    bool operator==(const Number3&) const = default;
};

}  // namespace GameComponents
