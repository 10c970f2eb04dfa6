/*
 * Does component-wise arithmetic on vectors and colours, tests and intersects rectangles, and
 * clamps or rounds single numbers. The arithmetic operators return new values; only += on Vec3
 * changes its left side. Equality compares components exactly, without a tolerance, so two results
 * that differ by a rounding error are unequal.
 */
#pragma once
// Small value types shared by the whole engine: single precision, like the game uses.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    // With z defaulting to 0, a flat position can be given as two numbers.
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr bool operator==(const Vec3&) const = default;
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
    // Moves from `from` towards `to` by at most `maxDelta`, landing exactly on `to`.
    static Vec3 MoveTowards(Vec3 from, Vec3 to, float maxDelta) {
        Vec3 d = to - from;
        float dist = d.Magnitude();
        // The zero test matters when maxDelta is negative: the first test then fails even at
        // distance 0, and the division below would yield NaN.
        if (dist <= maxDelta || dist == 0.0f)
            return to;
        // From (0,0,0) to (3,4,0) the distance is 5, so a maxDelta of 2 gives (1.2, 1.6, 0).
        return from + d / dist * maxDelta;
    }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) {
        // Clamping t keeps the result between a and b: 1.5 acts as 1 and does not overshoot.
        t = std::clamp(t, 0.0f, 1.0f);
        return a + (b - a) * t;
    }
};

struct Vec2Int {
    int x = 0, y = 0;
    constexpr bool operator==(const Vec2Int&) const = default;
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vec4&) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    // Channels are not clamped, and alpha is combined like the others, so sums may pass 1 and
    // differences may go below 0.
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// Axis-aligned rectangle given by its lower-left corner and size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Max() const { return {x + width, y + height}; }
    constexpr Vec2 Center() const { return {x + width / 2, y + height / 2}; }
    constexpr bool Contains(Vec2 p) const {
        // The lower and left edges are inside, the upper and right ones outside, so a point on the
        // border of two adjoining rectangles belongs to just one.
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    constexpr bool Overlaps(const Rect& o) const {
        // Strict comparisons: rectangles that only share an edge do not overlap.
        return o.x < x + width && x < o.x + o.width && o.y < y + height && y < o.y + o.height;
    }
    // The common part; empty (zero size) when they do not overlap.
    constexpr Rect Intersect(const Rect& o) const {
        float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        float x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
        // For x spans 0 to 2 and 5 to 7, x0 is 5 and x1 is 2; the negative width becomes 0, while
        // the height is still worked out on its own.
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    constexpr bool operator==(const Rect&) const = default;
};

inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The game rounds to nearest with ties to even wherever it rounds.
inline int RoundToInt(float v) {
    // Follows the current floating-point rounding mode, by default ties to even: 2.5 gives 2 and
    // 3.5 gives 4. The rounded value must fit an int.
    return static_cast<int>(std::nearbyint(v));
}
inline int RoundToInt(double v) {
    return static_cast<int>(std::nearbyint(v));
}

}  // namespace engine
