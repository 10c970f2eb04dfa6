#pragma once
// Filled convex outlines with a one-pixel soft edge, so tile corners and particles look
// smooth without multisampling.
#include <vector>

#include "engine/draw_list.h"
#include "engine/math.h"
#include "engine/shape.h"

namespace backend {

// Outline of a rectangle with rounded corners, counter-clockwise, `segments` steps per
// corner; the radius is limited to half the shorter side.
std::vector<engine::Vec2> RoundedRect(float x0, float y0, float x1, float y1, float radius,
                                      int segments);
// Outline of a circle.
std::vector<engine::Vec2> Circle(engine::Vec2 centre, float radius, int segments);

// Fills the convex outline `points` (screen) with per-point colours, the centre point
// `centre` coloured `centreColour`, and fades out over `feather` pixels beyond the edge.
void FillConvex(engine::DrawList& out, const std::vector<engine::DrawPoint>& points,
                const std::vector<engine::DrawColor>& colours, engine::DrawPoint centre,
                engine::DrawColor centreColour, float feather);

// Draws the rectangle of `size` local units whose lower-left corner is at `origin` (screen)
// and whose sides run along `ex` and `ey` (screen vectors of the whole width and height):
// shadow, lip and face of `shape`, the face shaded from `color` at the top.
void FillShape(engine::DrawList& out, engine::DrawPoint origin, engine::DrawPoint ex,
               engine::DrawPoint ey, engine::Vec2 size, engine::Color color,
               const engine::Shape& shape);

// A vertical gradient over `r`, `top` at its upper edge, `bottom` at its lower edge.
void FillGradient(engine::DrawList& out, const engine::DrawFRect& r, engine::DrawColor top,
                  engine::DrawColor bottom);

engine::DrawColor ToDrawColor(engine::Color c);

}  // namespace backend
