#include "backend/sdl/gpu_texture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace backend {

// The draw list's vertices go to SDL as they are, without a copy.
static_assert(sizeof(engine::DrawVertex) == sizeof(SDL_Vertex));
// The cast in Submit relies on these matching offsets; a reordered field must fail here, not show
// up as garbled drawing.
static_assert(offsetof(engine::DrawVertex, position) == offsetof(SDL_Vertex, position));
static_assert(offsetof(engine::DrawVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(engine::DrawVertex, texCoord) == offsetof(SDL_Vertex, tex_coord));
static_assert(sizeof(engine::DrawColor) == sizeof(SDL_Color));

namespace {

// SDL's renderer queues and clips every batch it is given, which for a small changed rectangle
// costs more than drawing the few batches that reach it.
bool Reaches(const engine::DrawList& list, const engine::DrawList::Batch& b, const SDL_Rect& area) {
    const engine::DrawRect r = list.Reach(b);
    return r.w > 0 && r.h > 0 && r.x < area.x + area.w && area.x < r.x + r.w &&
           r.y < area.y + area.h && area.y < r.y + r.h;
}

// Untextured triangles whose every corner is opaque (a background's gradient, the inside of a
// shape) come out the same without blending, and SDL's software renderer then writes them
// straight into the target; blending, it fills each triangle's whole bounding box into a
// surface of its own first. So a batch goes to SDL in runs, those opaque triangles apart,
// and without the triangles that cannot touch `clip`, which SDL would queue and clip one
// by one.
void DrawTriangles(const engine::DrawList& list, const engine::DrawList::Batch& b,
                   SDL_Renderer* renderer, const SDL_Rect& clip, int fromIndex, int toIndex) {
    const auto* vertices =
        reinterpret_cast<const SDL_Vertex*>(list.vertices().data()) + b.firstVertex;
    const int* indices = list.indices().data();
    SDL_Texture* texture = b.texture ? static_cast<const GpuTexture*>(b.texture)->texture : nullptr;
    // A pixel's centre inside a triangle is inside its bounds; a pixel more on each side for
    // the rounding of edges.
    const float left = static_cast<float>(clip.x) - 1, top = static_cast<float>(clip.y) - 1;
    const float right = static_cast<float>(clip.x + clip.w) + 1;
    const float bottom = static_cast<float>(clip.y + clip.h) + 1;
    static thread_local std::vector<int> run;
    run.clear();
    bool runOpaque = false;
    auto flush = [&] {
        if (run.empty())
            return;
        if (runOpaque)
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(renderer, texture, vertices, b.vertexCount, run.data(),
                           static_cast<int>(run.size()));
        if (runOpaque)
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        run.clear();
    };
    for (int i = fromIndex; i + 3 <= toIndex; i += 3) {
        const SDL_Vertex& p = vertices[indices[i]];
        const SDL_Vertex& q = vertices[indices[i + 1]];
        const SDL_Vertex& r = vertices[indices[i + 2]];
        if (std::max({p.position.x, q.position.x, r.position.x}) < left ||
            std::min({p.position.x, q.position.x, r.position.x}) > right ||
            std::max({p.position.y, q.position.y, r.position.y}) < top ||
            std::min({p.position.y, q.position.y, r.position.y}) > bottom)
            continue;
        const bool opaque = !texture && p.color.a == 255 && q.color.a == 255 && r.color.a == 255;
        if (opaque != runOpaque) {
            flush();
            runOpaque = opaque;
        }
        run.insert(run.end(), indices + i, indices + i + 3);
    }
    flush();
}

void DrawBatch(const engine::DrawList& list, const engine::DrawList::Batch& b,
               SDL_Renderer* renderer, const SDL_Rect& clip, int fromIndex, int toIndex) {
    SDL_RenderSetClipRect(renderer, &clip);
    if (b.fill) {
        const SDL_FRect r{b.fillRect.x, b.fillRect.y, b.fillRect.w, b.fillRect.h};
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, b.fillColor.r, b.fillColor.g, b.fillColor.b, 255);
        SDL_RenderFillRectF(renderer, &r);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        return;
    }
    if (toIndex > fromIndex)
        DrawTriangles(list, b, renderer, clip, fromIndex, toIndex);
}

// A batch of one quad that puts its texture's texels one for one, untinted and unblended, in
// place of what is below, the texture moved by whole pixels: `to` is where on the target,
// `from` where in the texture (a square of the still layer).
bool PlainCopy(const engine::DrawList& list, const engine::DrawList::Batch& b, SDL_Rect& to,
               SDL_Rect& from) {
    if (b.fill || !b.texture || b.vertexCount != 4 || b.indexCount != 6)
        return false;
    const engine::DrawVertex* v = list.vertices().data() + b.firstVertex;
    const int* i = list.indices().data() + b.firstIndex;
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; ++k)
        if (i[k] != kQuad[k])
            return false;
    for (int k = 0; k < 4; ++k) {
        const engine::DrawColor c = v[k].color;
        if ((c.r & c.g & c.b & c.a) != 255 || v[k].position.x != std::floor(v[k].position.x) ||
            v[k].position.y != std::floor(v[k].position.y))
            return false;
    }
    // Corners in order around the quad, upright, as SDL's renderer reads its source rectangle.
    const engine::DrawPoint p0 = v[0].position, p2 = v[2].position;
    if (v[1].position.x != p2.x || v[1].position.y != p0.y || v[3].position.x != p0.x ||
        v[3].position.y != p2.y || p2.x <= p0.x || p2.y <= p0.y)
        return false;
    const engine::DrawPoint t0 = v[0].texCoord, t2 = v[2].texCoord;
    if (v[1].texCoord.x != t2.x || v[1].texCoord.y != t0.y || v[3].texCoord.x != t0.x ||
        v[3].texCoord.y != t2.y || t0.x < 0 || t0.y < 0 || t2.x > 1 || t2.y > 1)
        return false;
    // Asking SDL costs more than the rest: last.
    SDL_Texture* texture = static_cast<const GpuTexture*>(b.texture)->texture;
    SDL_BlendMode mode;
    int tw = 0, th = 0;
    if (!texture || SDL_GetTextureBlendMode(texture, &mode) != 0 || mode != SDL_BLENDMODE_NONE ||
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0)
        return false;
    const float fw = static_cast<float>(tw), fh = static_cast<float>(th);
    from.x = static_cast<int>(t0.x * fw);
    from.y = static_cast<int>(t0.y * fh);
    from.w = static_cast<int>(t2.x * fw - static_cast<float>(from.x));
    from.h = static_cast<int>(t2.y * fh - static_cast<float>(from.y));
    to = {static_cast<int>(p0.x), static_cast<int>(p0.y), static_cast<int>(p2.x - p0.x),
          static_cast<int>(p2.y - p0.y)};
    return from.w == to.w && from.h == to.h;
}

// Batches from `first` on that copy parts of one texture side by side (the still layer's
// squares) and together cover `reach` within `clip`: drawn as one copy, they cost SDL one call
// instead of one each. `count` is 0 when `first` is not such a copy.
struct Copies {
    std::size_t count = 0;
    SDL_Texture* texture = nullptr;
    SDL_Rect reach{}, source{};
};

Copies FindCopies(const engine::DrawList& list, std::size_t first, const SDL_Rect& clip) {
    const auto& batches = list.batches();
    SDL_Rect to, from;
    if (!PlainCopy(list, batches[first], to, from))
        return {};
    SDL_Texture* texture = static_cast<const GpuTexture*>(batches[first].texture)->texture;
    const int dx = to.x - from.x, dy = to.y - from.y;
    SDL_Rect reach{};
    long long covered = 0;
    static thread_local std::vector<SDL_Rect> parts;
    parts.clear();
    std::size_t end = first;
    for (; end < batches.size(); ++end) {
        const engine::DrawList::Batch& b = batches[end];
        if (end > first &&
            (!(b.clip == batches[first].clip) || b.texture == nullptr ||
             static_cast<const GpuTexture*>(b.texture)->texture != texture ||
             !PlainCopy(list, b, to, from) || to.x - from.x != dx || to.y - from.y != dy))
            break;
        SDL_Rect inside;
        if (!SDL_IntersectRect(&to, &clip, &inside))
            continue;
        // Side by side, not over each other: then the areas add up to their bounds' exactly
        // when nothing between them is left out.
        for (const SDL_Rect& r : parts)
            if (SDL_HasIntersection(&r, &inside))
                return {};
        parts.push_back(inside);
        covered += static_cast<long long>(inside.w) * inside.h;
        SDL_UnionRect(&reach, &inside, &reach);
    }
    if (end - first < 2 || covered != static_cast<long long>(reach.w) * reach.h)
        return {};
    return {end - first, texture, reach, {reach.x - dx, reach.y - dy, reach.w, reach.h}};
}

// How many batches from `first` were drawn as one copy; 0 when `first` is not such a copy.
std::size_t DrawCopies(const engine::DrawList& list, std::size_t first, const SDL_Rect& clip,
                       SDL_Renderer* renderer) {
    const Copies copies = FindCopies(list, first, clip);
    if (copies.count > 0 && copies.reach.w > 0 && copies.reach.h > 0) {
        SDL_RenderSetClipRect(renderer, &clip);
        SDL_SetTextureColorMod(copies.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(copies.texture, 255);
        SDL_RenderCopy(renderer, copies.texture, &copies.source, &copies.reach);
    }
    return copies.count;
}

// Whether the first thing `list` draws within `area` is an opaque copy over all of it (the
// still layer's squares), so nothing that was there before shows.
bool CopiedOverFirst(const engine::DrawList& list, const SDL_Rect& area) {
    const auto& batches = list.batches();
    for (std::size_t k = 0; k < batches.size(); ++k) {
        const engine::DrawList::Batch& b = batches[k];
        SDL_Rect clip{b.clip.x, b.clip.y, b.clip.w, b.clip.h};
        if (!SDL_IntersectRect(&clip, &area, &clip) || !Reaches(list, b, clip))
            continue;
        const Copies copies = FindCopies(list, k, clip);
        return copies.count > 0 && SDL_RectEquals(&copies.reach, &area);
    }
    return false;
}

}  // namespace

void Submit(const engine::DrawList& list, SDL_Renderer* renderer, const SDL_Rect* within) {
    const auto& batches = list.batches();
    for (std::size_t k = 0; k < batches.size(); ++k) {
        const engine::DrawList::Batch& b = batches[k];
        SDL_Rect clip{b.clip.x, b.clip.y, b.clip.w, b.clip.h};
        if (within && (!SDL_IntersectRect(&clip, within, &clip) || !Reaches(list, b, clip)))
            continue;
        if (const std::size_t copied = DrawCopies(list, k, clip, renderer)) {
            k += copied - 1;
            continue;
        }
        DrawBatch(list, b, renderer, clip, b.firstIndex, b.firstIndex + b.indexCount);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

void SubmitAreas(const engine::DrawList& list, SDL_Renderer* renderer,
                 const std::vector<engine::DrawRect>& areas, std::vector<SDL_Rect>& rects) {
    rects.clear();
    for (const engine::DrawRect& r : areas) {
        const SDL_Rect area{r.x, r.y, r.w, r.h};
        // Black below whatever leaves pixels of the area undrawn.
        if (!CopiedOverFirst(list, area)) {
            SDL_RenderSetClipRect(renderer, &area);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderFillRect(renderer, &area);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        }
        Submit(list, renderer, &area);
        rects.push_back(area);
    }
    SDL_RenderFlush(renderer);
}

void SubmitWithStops(const engine::DrawList& list, SDL_Renderer* renderer,
                     const std::vector<std::size_t>& stops,
                     const std::function<void(std::size_t)>& atStop) {
    std::size_t next = 0;
    auto stopsUpTo = [&](std::size_t index) {
        while (next < stops.size() && stops[next] <= index) {
            SDL_RenderSetClipRect(renderer, nullptr);
            atStop(next++);
        }
    };
    for (const engine::DrawList::Batch& b : list.batches()) {
        const SDL_Rect clip{b.clip.x, b.clip.y, b.clip.w, b.clip.h};
        // A fill has no indices: whatever stop shares its place comes after it.
        if (b.fill) {
            DrawBatch(list, b, renderer, clip, 0, 0);
            continue;
        }
        // A batch is cut where a stop falls inside its indices.
        int from = b.firstIndex;
        const int end = b.firstIndex + b.indexCount;
        stopsUpTo(static_cast<std::size_t>(from));
        while (next < stops.size() && stops[next] < static_cast<std::size_t>(end)) {
            const int cut = static_cast<int>(stops[next]);
            DrawBatch(list, b, renderer, clip, from, cut);
            from = cut;
            stopsUpTo(static_cast<std::size_t>(cut));
        }
        DrawBatch(list, b, renderer, clip, from, end);
    }
    stopsUpTo(list.indices().size());
    SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace backend
