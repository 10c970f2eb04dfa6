#pragma once
// Filled convex outlines with a one-pixel soft edge, so tile corners and particles look
// smooth without multisampling.
#include <vector>

#include "engine/draw_list.h"
#include "engine/math.h"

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

engine::DrawColor ToDrawColor(engine::Color c);

}  // namespace backend
