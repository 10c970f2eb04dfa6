#pragma once
// Plain drawing types of the page: a vertex is two floats of position, four bytes of colour
// and two floats of texture coordinates (20 bytes), the layout the page's WebGL buffer reads.
#include <cstdint>

namespace backend {

struct PagePoint {
    float x, y;
};
struct PageColor {
    std::uint8_t r, g, b, a;
};
struct PageVertex {
    PagePoint position;
    PageColor color;
    PagePoint tex_coord;
};
static_assert(sizeof(PageVertex) == 20, "the page reads vertices of 20 bytes");
// Pixels, origin upper-left.
struct PageRect {
    int x, y, w, h;
};
struct PageFRect {
    float x, y, w, h;
};
struct PageSize {
    int x, y;
};

inline bool RectEquals(const PageRect* a, const PageRect* b) {
    return a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h;
}

}  // namespace backend
