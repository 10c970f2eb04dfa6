/*
 * A plain value type whose operator== goes through Equals, with unit steps in which Up raises y
 * and Right raises x.
 */
#pragma once
// Integer grid position with value equality.
#include <cstdint>
#include <string>

#include <fmt/format.h>

namespace GameComponents {

struct SerializeVector2Int {
    std::int32_t x = 0;
    std::int32_t y = 0;

    static const SerializeVector2Int Up;
    static const SerializeVector2Int Down;
    static const SerializeVector2Int Left;
    static const SerializeVector2Int Right;

    bool Equals(const SerializeVector2Int& other) const { return x == other.x && y == other.y; }
    bool operator==(const SerializeVector2Int& other) const { return Equals(other); }
    std::int32_t GetHashCode() const {
        // Adds as unsigned so that overflow wraps instead of being undefined. Different positions
        // can share a hash, as (1, 2) and (2, 1) both give 3, so a match must still be confirmed
        // with Equals.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) +
                                         static_cast<std::uint32_t>(y));
    }
    std::string ToString() const { return fmt::format("({0}, {1})", x, y); }
};

inline const SerializeVector2Int SerializeVector2Int::Up{0, 1};
inline const SerializeVector2Int SerializeVector2Int::Down{0, -1};
inline const SerializeVector2Int SerializeVector2Int::Left{-1, 0};
inline const SerializeVector2Int SerializeVector2Int::Right{1, 0};

}  // namespace GameComponents
