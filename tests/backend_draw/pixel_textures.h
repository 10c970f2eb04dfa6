/*
 * Rasterises draw lists on the CPU, with one 64-bit value for each pixel. Painting a texture of
 * the screen's size stores its pixels, repainting updates them in the given areas, aliasing shares
 * them and freeing drops them. Show draws a frame's list by the same routine and reads the stored
 * pixels as they are at that moment, so call it before the frame's layers are repainted or freed.
 */
#pragma once
// Textures that keep, for each texture of the screen's size painted into (the still layer),
// what shows at each of its pixels, so a frame can be told pixel for pixel against what its
// drawing shows. What shows at a pixel is the last triangle or fill drawn over its centre: its
// texture and colour (a texture of the screen's size giving its own pixel there instead).
// That tells apart drawings in another order, with another colour, or one left out.
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/draw_list.h"
#include "recording_textures.h"

class PixelTextures : public RecordingTextures {
  public:
    using Pixels = std::vector<std::uint64_t>;

    PixelTextures(int width, int height) : width_(width), height_(height) {}

    engine::DrawTexture* Painted(int width, int height, const engine::DrawList& list,
                                 Blend blend) override {
        engine::DrawTexture* t = RecordingTextures::Painted(width, height, list, blend);
        // A texture of another size gets no pixels and counts by its id when drawn. The blend mode
        // does not enter the pixels.
        if (t && width == width_ && height == height_) {
            auto pixels = std::make_shared<Pixels>(Size(), 0);
            Draw(list, *pixels, {0, 0, width_, height_});
            screens_[t] = pixels;
        }
        return t;
    }
    bool Repaint(engine::DrawTexture* texture, const engine::DrawList& list,
                 const std::vector<engine::DrawRect>& areas) override {
        auto found = screens_.find(texture);
        if (found != screens_.end()) {
            // Without the clearing, a pixel the new list leaves bare would keep its old value.
            // Areas must lie within the screen, as Index checks no bounds.
            for (const engine::DrawRect& a : areas) {
                for (int y = a.y; y < a.y + a.h; ++y)
                    for (int x = a.x; x < a.x + a.w; ++x)
                        (*found->second)[Index(x, y)] = 0;
                Draw(list, *found->second, a);
            }
        }
        return RecordingTextures::Repaint(texture, list, areas);
    }
    // The alias shares the pixels instead of copying them, so a repaint through either texture
    // shows in both.
    engine::DrawTexture* Alias(const engine::DrawTexture* of) override {
        engine::DrawTexture* t = RecordingTextures::Alias(of);
        auto found = screens_.find(of);
        if (found != screens_.end())
            screens_[t] = found->second;
        return t;
    }
    void Free(engine::DrawTexture* texture) override {
        // An entry left behind could be taken for a later texture at the same address. The pixels
        // live on while an alias holds them.
        screens_.erase(texture);
        RecordingTextures::Free(texture);
    }

    // What `list` shows on a screen of this size.
    Pixels Show(const engine::DrawList& list) const {
        Pixels pixels(Size(), 0);
        Draw(list, pixels, {0, 0, width_, height_});
        return pixels;
    }
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

  private:
    std::size_t Size() const {
        return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    }
    // Packs the colour at eight bits a channel and adds bit 32, which keeps even an all-zero fill,
    // whose texture is 0, apart from an untouched pixel's 0. The multiplier is odd, so different
    // ids give different products.
    static std::uint64_t Value(std::uint64_t texture, engine::DrawColor c) {
        return (texture * 0x9E3779B97F4A7C15ull) ^
               (std::uint64_t{c.r} | std::uint64_t{c.g} << 8 | std::uint64_t{c.b} << 16 |
                std::uint64_t{c.a} << 24 | 1ull << 32);
    }
    // Later batches replace earlier ones outright, and alpha counts only as part of the value.
    void Draw(const engine::DrawList& list, Pixels& into, const engine::DrawRect& within) const {
        for (const engine::DrawList::Batch& b : list.batches()) {
            const int x0 = std::max(b.clip.x, within.x), y0 = std::max(b.clip.y, within.y);
            const int x1 = std::min({b.clip.x + b.clip.w, within.x + within.w, width_});
            const int y1 = std::min({b.clip.y + b.clip.h, within.y + within.h, height_});
            if (b.fill) {
                const engine::DrawFRect& r = b.fillRect;
                for (int y = std::max(y0, 0); y < y1; ++y)
                    for (int x = std::max(x0, 0); x < x1; ++x)
                        if (Inside(x, r.x, r.w) && Inside(y, r.y, r.h))
                            into[Index(x, y)] = Value(0, b.fillColor);
                continue;
            }
            // A stored texture gives its pixel at the same x and y, whatever texture coordinates
            // the vertices carry.
            auto screen = screens_.find(b.texture);
            const Pixels* below = screen == screens_.end() ? nullptr : screen->second.get();
            for (int i = 0; i + 3 <= b.indexCount; i += 3) {
                const int* at = list.indices().data() + b.firstIndex + i;
                const engine::DrawVertex* v = list.vertices().data() + b.firstVertex;
                const engine::DrawVertex& p = v[at[0]];
                const engine::DrawVertex& q = v[at[1]];
                const engine::DrawVertex& r = v[at[2]];
                const float left = std::min({p.position.x, q.position.x, r.position.x});
                const float right = std::max({p.position.x, q.position.x, r.position.x});
                const float top = std::min({p.position.y, q.position.y, r.position.y});
                const float bottom = std::max({p.position.y, q.position.y, r.position.y});
                // The box is rounded outwards and Covers decides: a triangle from 10.2 to 12.6
                // tries rows 10 to 13, and row 13 fails, its centre being at 13.5.
                for (int y = std::max(y0, static_cast<int>(std::floor(top))),
                         ye = std::min(y1, static_cast<int>(std::ceil(bottom)) + 1);
                     y < ye; ++y) {
                    for (int x = std::max(x0, static_cast<int>(std::floor(left))),
                             xe = std::min(x1, static_cast<int>(std::ceil(right)) + 1);
                         x < xe; ++x) {
                        if (!Covers(p.position, q.position, r.position, x, y))
                            continue;
                        // The first corner's colour stands for the whole triangle.
                        into[Index(x, y)] =
                            below ? (*below)[Index(x, y)] : Value(b.textureId, p.color);
                    }
                }
            }
        }
    }
    // The far edge is left out, so fills that touch never share a pixel: from 10 with size 2 takes
    // pixels 10 and 11.
    static bool Inside(int pixel, float from, float size) {
        const float c = static_cast<float>(pixel) + 0.5f;
        return c >= from && c < from + size;
    }
    static bool Covers(engine::DrawPoint a, engine::DrawPoint b, engine::DrawPoint c, int x,
                       int y) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        auto edge = [&](engine::DrawPoint u, engine::DrawPoint w) {
            return (w.x - u.x) * (py - u.y) - (w.y - u.y) * (px - u.x);
        };
        // The signs agree when the centre is inside, whichever way round the corners go. For
        // (0,0), (2,0), (0,2), pixel (0,0) gives 1, 2, 1 and is covered; pixel (1,1) gives 3, -2,
        // 3 and is not. Zero counts as inside, so on a shared edge the later triangle wins.
        const float e0 = edge(a, b), e1 = edge(b, c), e2 = edge(c, a);
        return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
    }

    int width_, height_;
    std::map<const engine::DrawTexture*, std::shared_ptr<Pixels>> screens_;
};
