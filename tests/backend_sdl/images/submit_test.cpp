// A draw list drawn by SDL's software renderer: in runs that leave out what cannot reach the
// rectangle drawn, opaque triangles apart, the pixels come out as one blended call per batch
// draws them, inside the rectangle, and nothing changes outside it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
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

// A picture to copy from, its texels all different, copied in place of what is below.
struct Picture {
    backend::GpuTexture texture;
    explicit Picture(SDL_Renderer* renderer) {
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGB888);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                    SDL_MapRGB(s->format, static_cast<Uint8>(x * 4), static_cast<Uint8>(y * 4),
                               static_cast<Uint8>((x * 7 + y * 13) & 0xff));
        texture.texture = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
        SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_NONE);
        texture.id = engine::DrawTexture::NextId();
        texture.width = texture.height = kSize;
    }
    ~Picture() { SDL_DestroyTexture(texture.texture); }
};

// The still layer's way of drawing: the picture as a grid of squares, each its own batch
// (views of one texture with ids of their own), copied one for one; `skip` leaves one out,
// `shift` moves the squares by whole pixels from where they are in the picture, `stretch`
// draws one a pixel larger than it is.
struct Grid {
    int square = 16;
    int skip = -1;
    int shift = 0;
    int stretch = -1;
};
engine::DrawList Squares(const Picture& picture, const Grid& g,
                         std::vector<backend::GpuTexture>& views) {
    engine::DrawList list;
    list.SetClip({0, 0, kSize, kSize});
    const int n = kSize / g.square;
    views.assign(static_cast<std::size_t>(n * n), picture.texture);
    for (int k = 0; k < n * n; ++k) {
        views[static_cast<std::size_t>(k)].id = engine::DrawTexture::NextId();
        if (k == g.skip)
            continue;
        const float x0 = static_cast<float>((k % n) * g.square);
        const float y0 = static_cast<float>((k / n) * g.square);
        const float side = static_cast<float>(g.square);
        const float more = k == g.stretch ? 1.0f : 0.0f;
        const float s = static_cast<float>(g.shift);
        const engine::DrawPoint q[4] = {{x0 + s, y0 + s},
                                        {x0 + s + side + more, y0 + s},
                                        {x0 + s + side + more, y0 + s + side + more},
                                        {x0 + s, y0 + s + side + more}};
        // A quarter texel in, as the layer samples.
        const float u0 = (x0 + 0.25f) / kSize, u1 = std::min(x0 + side + 0.25f, 64.0f) / kSize;
        const float v0 = (y0 + 0.25f) / kSize, v1 = std::min(y0 + side + 0.25f, 64.0f) / kSize;
        const engine::DrawPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        list.Quad(&views[static_cast<std::size_t>(k)], q, uv, {255, 255, 255, 255});
    }
    return list;
}

// Squares side by side are copied as one rectangle; the pixels are those each square's own
// copy gives, inside the rectangle drawn and outside it, and where the squares leave a gap,
// overlap or stretch, the gap stays and each is drawn as it is. Drawn as a changed area of the
// window, the area is black first wherever the squares leave it bare.
TEST(SubmitTest, SquaresOfOnePictureCopiedAsOneDrawTheSamePixels) {
    struct Case {
        const char* name;
        Grid grid;
        SDL_Rect area;
    };
    const Case cases[] = {
        {"the whole grid", {}, {0, 0, kSize, kSize}},
        {"across four squares", {}, {10, 12, 20, 30}},
        {"inside one square", {}, {18, 18, 4, 4}},
        {"a square left out", {16, 5}, {0, 0, kSize, kSize}},
        {"a square left out, near it", {16, 5}, {14, 10, 20, 12}},
        {"moved by whole pixels", {16, -1, 3}, {0, 0, kSize, kSize}},
        {"one stretched over the next", {16, -1, 0, 6}, {0, 0, kSize, kSize}},
        {"small squares", {8}, {5, 5, 40, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool area : {false, true}) {
            SCOPED_TRACE(area ? "a changed area" : "within a rectangle");
            Target reference(90), merged(90);
            Picture forReference(reference.renderer), forMerged(merged.renderer);
            std::vector<backend::GpuTexture> viewsA, viewsB;
            const engine::DrawList a = Squares(forReference, c.grid, viewsA);
            const engine::DrawList b = Squares(forMerged, c.grid, viewsB);
            // Each square a call of its own.
            SDL_RenderSetClipRect(reference.renderer, &c.area);
            if (area) {
                SDL_SetRenderDrawColor(reference.renderer, 0, 0, 0, 255);
                SDL_RenderFillRect(reference.renderer, &c.area);
            }
            for (const auto& batch : a.batches())
                SDL_RenderGeometry(
                    reference.renderer,
                    static_cast<const backend::GpuTexture*>(batch.texture)->texture,
                    reinterpret_cast<const SDL_Vertex*>(a.vertices().data()) + batch.firstVertex,
                    batch.vertexCount, a.indices().data() + batch.firstIndex, batch.indexCount);
            SDL_RenderFlush(reference.renderer);
            SDL_RenderSetClipRect(reference.renderer, nullptr);
            if (area) {
                std::vector<SDL_Rect> rects;
                backend::SubmitAreas(b, merged.renderer, {{c.area.x, c.area.y, c.area.w, c.area.h}},
                                     rects);
            } else {
                backend::Submit(b, merged.renderer, &c.area);
            }
            SDL_RenderFlush(merged.renderer);
            int differ = 0;
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                    differ += reference.At(x, y) != merged.At(x, y) ? 1 : 0;
            EXPECT_EQ(differ, 0);
        }
    }
}

}  // namespace
