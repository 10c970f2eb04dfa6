// A draw list drawn by SDL's software renderer: in runs that leave out what cannot reach the
// rectangle drawn, opaque triangles apart, the pixels come out as one blended call per batch
// draws them, inside the rectangle, and nothing changes outside it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "backend/draw/shapes.h"
#include "backend/sdl/gpu_texture.h"
#include "engine/draw_list.h"

namespace {

constexpr int kSize = 64;

struct Target {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    // Filled with grey `g` first; the software path fills what it draws with black.
    explicit Target(Uint8 g = 0) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, g, g, g, 255);
        SDL_RenderClear(renderer);
    }
    ~Target() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    Uint32 At(int x, int y) const {
        Uint32 v;
        std::memcpy(&v, static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4, 4);
        return v & 0xffffff;
    }
};

// A shadow, an opaque shape with soft edges over it and a see-through one over both, all in
// one batch of untextured triangles.
engine::DrawList Shapes() {
    engine::DrawList list;
    list.SetClip({0, 0, kSize, kSize});
    auto shape = [&](float x0, float y0, float x1, float y1, engine::DrawColor c) {
        std::vector<engine::DrawPoint> points;
        std::vector<engine::DrawColor> colours;
        for (engine::Vec2 p : backend::RoundedRect(x0, y0, x1, y1, 6, 4)) {
            points.push_back({p.x, p.y});
            colours.push_back(c);
        }
        backend::FillConvex(list, points, colours, {(x0 + x1) / 2, (y0 + y1) / 2}, c, 2);
    };
    shape(10, 14, 50, 54, {0, 0, 0, 80});
    shape(8, 8, 48, 48, {200, 180, 150, 255});
    shape(24, 20, 60, 40, {40, 120, 220, 128});
    return list;
}

// Each batch as one blended call: what SDL draws when given the list as it is.
void DrawAsItIs(const engine::DrawList& list, SDL_Renderer* renderer) {
    for (const auto& b : list.batches())
        SDL_RenderGeometry(
            renderer, nullptr,
            reinterpret_cast<const SDL_Vertex*>(list.vertices().data()) + b.firstVertex,
            b.vertexCount, list.indices().data() + b.firstIndex, b.indexCount);
    SDL_RenderFlush(renderer);
}

TEST(SubmitTest, RunsAndLeftOutTrianglesDrawTheSamePixels) {
    const engine::DrawList list = Shapes();
    ASSERT_EQ(list.batchCount(), 1u);
    Target reference, whole;
    DrawAsItIs(list, reference.renderer);
    backend::Submit(list, whole.renderer);
    SDL_RenderFlush(whole.renderer);
    int differ = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            differ += reference.At(x, y) != whole.At(x, y) ? 1 : 0;
    EXPECT_EQ(differ, 0) << "pixels of the whole list";

    struct Case {
        const char* name;
        SDL_Rect area;
    };
    for (const Case& c : {Case{"over an edge", {40, 4, 12, 30}}, Case{"inside", {20, 24, 10, 10}},
                          Case{"a corner", {0, 0, 9, 9}}, Case{"a pixel", {47, 47, 1, 1}}}) {
        SCOPED_TRACE(c.name);
        Target within(90);
        std::vector<SDL_Rect> rects;
        backend::SubmitAreas(list, within.renderer, {{c.area.x, c.area.y, c.area.w, c.area.h}},
                             rects);
        Target untouched(90);
        int inside = 0, outside = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const SDL_Point p{x, y};
                if (SDL_PointInRect(&p, &c.area))
                    inside += reference.At(x, y) != within.At(x, y) ? 1 : 0;
                else
                    outside += untouched.At(x, y) != within.At(x, y) ? 1 : 0;
            }
        EXPECT_EQ(inside, 0);
        EXPECT_EQ(outside, 0);
    }
}

}  // namespace
