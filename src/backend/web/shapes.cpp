/*
 * Builds closed outlines as lists of points and fills them with triangles whose rim can fade to
 * nothing. RoundedRect and Circle return engine points, while FillConvex takes draw points with a
 * colour for each, so the caller maps one to the other, with ToDrawColor giving the 8-bit colours.
 * No state is kept between calls.
 */
#include "backend/web/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace backend {

using engine::Vec2;

std::vector<Vec2> RoundedRect(float x0, float y0, float x1, float y1, float radius, int segments) {
    // Half the shorter side is the limit, so that two arcs on one side meet without overlapping: a
    // 10 x 6 box asked for radius 5 gets 3.
    float r = std::clamp(radius, 0.0f, std::min(std::fabs(x1 - x0), std::fabs(y1 - y0)) / 2);
    std::vector<Vec2> out;
    out.reserve(static_cast<std::size_t>(4 * (segments + 1)));
    const Vec2 centres[4] = {
        {x1 - r, y0 + r}, {x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}};
    constexpr float kPi = std::numbers::pi_v<float>;
    for (int corner = 0; corner < 4; ++corner) {
        // Each corner turns a quarter from its start angle, and the straight sides are the gaps
        // between one arc's end and the next one's start. At least one segment is needed, as the
        // count divides the angle.
        float start = -kPi / 2 + static_cast<float>(corner) * kPi / 2;
        for (int i = 0; i <= segments; ++i) {
            float a = start + (kPi / 2) * static_cast<float>(i) / static_cast<float>(segments);
            out.push_back(
                {centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a)});
        }
    }
    return out;
}

std::vector<Vec2> Circle(Vec2 centre, float radius, int segments) {
    std::vector<Vec2> out;
    out.reserve(static_cast<std::size_t>(segments));
    // The first point is not repeated at the end: 4 segments give 0, 90, 180 and 270 degrees, and
    // FillConvex closes the ring itself.
    for (int i = 0; i < segments; ++i) {
        float a =
            2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return out;
}

void FillConvex(engine::DrawList& out, const std::vector<engine::DrawPoint>& points,
                const std::vector<engine::DrawColor>& colours, engine::DrawPoint centre,
                engine::DrawColor centreColour, float feather) {
    const int n = static_cast<int>(points.size());
    if (n < 3)
        return;
    std::vector<engine::DrawVertex> v;
    std::vector<int> idx;
    // Vertex 0 is the centre, 1 to n the outline and n + 1 to 2n the faded rim. The fan takes 3n
    // indices and the rim 6n, so a square with feather has 9 vertices and 36 indices.
    v.reserve(static_cast<std::size_t>(2 * n + 1));
    idx.reserve(static_cast<std::size_t>(9 * n));
    v.push_back({centre, centreColour, {0, 0}});
    for (int i = 0; i < n; ++i)
        v.push_back({points[i], colours[i], {0, 0}});
    for (int i = 0; i < n; ++i) {
        idx.push_back(0);
        idx.push_back(1 + i);
        idx.push_back(1 + (i + 1) % n);
    }
    if (feather > 0) {
        for (int i = 0; i < n; ++i) {
            engine::DrawPoint prev = points[(i + n - 1) % n], next = points[(i + 1) % n];
            // The outward direction is square to the line between both neighbours. For point (1,
            // 0) between (0, -1) and (0, 1) it is (1, 0), so a feather of 2 puts the rim vertex at
            // (3, 0).
            float nx = next.y - prev.y, ny = prev.x - next.x;
            float len = std::sqrt(nx * nx + ny * ny);
            // Neighbours that coincide give no direction; the rim vertex then stays on its point
            // instead of dividing by zero.
            if (len > 0) {
                nx /= len;
                ny /= len;
            }
            // The outline may run either way round, so a normal that points towards the centre is
            // turned about.
            if (nx * (points[i].x - centre.x) + ny * (points[i].y - centre.y) < 0) {
                nx = -nx;
                ny = -ny;
            }
            engine::DrawColor edge = colours[i];
            edge.a = 0;
            v.push_back({{points[i].x + nx * feather, points[i].y + ny * feather}, edge, {0, 0}});
        }
        for (int i = 0; i < n; ++i) {
            int j = (i + 1) % n;
            int pi = 1 + i, pj = 1 + j, qi = 1 + n + i, qj = 1 + n + j;
            idx.insert(idx.end(), {pi, qi, qj, pi, qj, pj});
        }
    }
    out.Triangles(nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                  static_cast<int>(idx.size()));
}

engine::DrawColor ToDrawColor(engine::Color c) {
    auto b = [](float v) {
        // Clamping comes first so the byte cannot wrap: 1.2 becomes 255, and 0.5 gives 127.5,
        // rounded to 128.
        return static_cast<std::uint8_t>(std::lround(engine::Clamp01(v) * 255.0f));
    };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

}  // namespace backend
