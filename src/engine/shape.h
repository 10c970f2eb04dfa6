#pragma once
// How a rectangle without a picture is drawn: rounded corners, a top-to-bottom shade, a
// darker lip below it (a button's depth) and a soft shadow under it. Sizes are in the owner's
// local units: canvas units on the interface, world units in the world.
#include "engine/math.h"

namespace engine {

struct Shape {
    float cornerRadius = 0;
    // How much darker the bottom edge is than the top, 0 to 1; below 0 the top is the darker
    // one (a sunken place).
    float shade = 0;
    float lip = 0;  // depth of the darker edge showing below the face
    float shadowBlur = 0;
    Vec2 shadowOffset{0, 0};
    float shadowAlpha = 0.25f;

    bool operator==(const Shape&) const = default;
    bool Plain() const { return cornerRadius <= 0 && shade == 0 && lip <= 0 && shadowBlur <= 0; }
};

}  // namespace engine
