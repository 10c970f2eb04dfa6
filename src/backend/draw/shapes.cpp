/*
 * Builds vertex-coloured triangles for flat shapes and appends them to a draw list without a
 * texture. FillShape layers a shadow, a lip and a body, sending an outline from RoundedRect
 * through a local-to-pixel mapping into FillConvex, which fans it from a centre and can add a
 * fading rim. Outlines are open loops whose last point is joined to the first by FillConvex.
 * Nothing is kept between calls, so the order of appending alone decides what covers what.
 */
#include "backend/draw/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace backend {

using engine::Vec2;

// Needs at least one segment, since the angle step divides by it. Each corner emits both ends of
// its arc, so a zero radius still gives every corner at least two coincident points.
std::vector<Vec2> RoundedRect(float x0, float y0, float x1, float y1, float radius, int segments) {
    // Half the shorter side is the largest radius at which opposite arcs meet without crossing.
    float r = std::clamp(radius, 0.0f, std::min(std::fabs(x1 - x0), std::fabs(y1 - y0)) / 2);
    std::vector<Vec2> out;
    out.reserve(static_cast<std::size_t>(4 * (segments + 1)));
    const Vec2 centres[4] = {
        {x1 - r, y0 + r}, {x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}};
    constexpr float kPi = std::numbers::pi_v<float>;
    for (int corner = 0; corner < 4; ++corner) {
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
    for (int i = 0; i < segments; ++i) {
        float a =
            2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return out;
}

// Every point needs a colour at the same index, and the outline must be convex around `centre`.
// Vertices are laid out as the centre at 0, the outline at 1 to n, then the feather ring at n + 1
// to 2n; 8 points with a feather give 17 vertices and 72 indices.
void FillConvex(engine::DrawList& out, const std::vector<engine::DrawPoint>& points,
                const std::vector<engine::DrawColor>& colours, engine::DrawPoint centre,
                engine::DrawColor centreColour, float feather) {
    const int n = static_cast<int>(points.size());
    if (n < 3)
        return;
    std::vector<engine::DrawVertex> v;
    std::vector<int> idx;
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
            // The perpendicular of the chord between both neighbours serves as the normal. At a
            // doubled sharp corner each copy thus takes the normal of its own side, keeping the
            // rim at full width along the edges.
            float nx = next.y - prev.y, ny = prev.x - next.x;
            float len = std::sqrt(nx * nx + ny * ny);
            if (len > 0) {
                nx /= len;
                ny /= len;
            }
            // The perpendicular's side depends on the winding, which a mirrored mapping reverses,
            // so it is turned away from the centre.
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

void FillShape(engine::DrawList& out, engine::DrawPoint origin, engine::DrawPoint ex,
               engine::DrawPoint ey, engine::Vec2 size, engine::Color color,
               const engine::Shape& shape) {
    // Besides skipping invisible shapes, this protects the divisions by size below.
    if (size.x <= 0 || size.y <= 0 || color.a <= 0)
        return;
    // `ex` and `ey` span the whole width and height in pixels: a width of 2 units across 100
    // pixels gives 50 pixels per unit.
    const float pxPerUnit = std::hypot(ex.x, ex.y) / size.x;
    auto at = [&](Vec2 local) {
        float s = local.x / size.x, t = local.y / size.y;
        return engine::DrawPoint{origin.x + ex.x * s + ey.x * t, origin.y + ex.y * s + ey.y * t};
    };
    const float radius = std::min(shape.cornerRadius, std::min(size.x, size.y) / 2);
    // About one segment per 3 pixels of radius: 16 pixels give 5, while tiny corners keep 2 and
    // large ones stop at 10.
    const int segments = std::clamp(static_cast<int>(radius * pxPerUnit / 3), 2, 10);
    // One rounded outline, coloured from `top` to `bottom` over its height.
    auto fill = [&](float x0, float y0, float x1, float y1, float r, engine::Color top,
                    engine::Color bottom, float featherPx) {
        std::vector<Vec2> outline = RoundedRect(x0, y0, x1, y1, r, r > 0 ? segments : 1);
        std::vector<engine::DrawPoint> pts;
        std::vector<engine::DrawColor> cols;
        pts.reserve(outline.size());
        cols.reserve(outline.size());
        const float span = y1 - y0;
        for (Vec2 q : outline) {
            pts.push_back(at(q));
            // Larger local y is the top, so k runs from 0 at y0 to 1 at y1.
            float k = span > 0 ? engine::Clamp01((q.y - y0) / span) : 1;
            cols.push_back(ToDrawColor(bottom + (top - bottom) * k));
        }
        FillConvex(out, pts, cols, at({(x0 + x1) / 2, (y0 + y1) / 2}),
                   ToDrawColor(bottom + (top - bottom) * 0.5f), featherPx);
    };
    auto darker = [](engine::Color c, float k) {
        return engine::Color{c.r * k, c.g * k, c.b * k, c.a};
    };
    if (shape.shadowBlur > 0 && shape.shadowAlpha > 0) {
        // The shadow's core is inset by half its blur, so the blur spreads as far out as in.
        const float b = shape.shadowBlur / 2;
        const Vec2 o = shape.shadowOffset;
        // Scaling by the shape's own alpha lets the shadow fade along with it.
        engine::Color shadow{0, 0, 0, shape.shadowAlpha * color.a};
        fill(o.x + b, o.y + b - shape.lip, size.x + o.x - b, size.y + o.y - b,
             std::max(radius - b, 0.0f), shadow, shadow, shape.shadowBlur * pxPerUnit);
    }
    // The same outline shifted down and drawn before the body, which then covers all but a strip
    // of height `lip`.
    if (shape.lip > 0) {
        engine::Color lip = darker(color, 0.62f);
        fill(0, -shape.lip, size.x, size.y - shape.lip, radius, lip, lip, 1);
    }
    // Positive shade darkens the bottom, negative the top: 0.2 leaves the bottom at 0.8 of the
    // colour, -0.2 the top. The clamp keeps that factor from going below zero.
    const float shade = std::clamp(shape.shade, -1.0f, 1.0f);
    fill(0, 0, size.x, size.y, radius, shade < 0 ? darker(color, 1 + shade) : color,
         shade > 0 ? darker(color, 1 - shade) : color, 1);
}

void FillGradient(engine::DrawList& out, const engine::DrawFRect& r, engine::DrawColor top,
                  engine::DrawColor bottom) {
    engine::DrawVertex v[4] = {{{r.x, r.y}, top, {0, 0}},
                               {{r.x + r.w, r.y}, top, {0, 0}},
                               {{r.x + r.w, r.y + r.h}, bottom, {0, 0}},
                               {{r.x, r.y + r.h}, bottom, {0, 0}}};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    out.Triangles(nullptr, v, 4, kIndices, 6);
}

engine::DrawColor ToDrawColor(engine::Color c) {
    // Clamping first keeps out-of-range channels from wrapping in eight bits; 0.5 becomes 127.5
    // and rounds to 128.
    auto b = [](float v) {
        return static_cast<std::uint8_t>(std::lround(engine::Clamp01(v) * 255.0f));
    };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

}  // namespace backend
