#include "backend/sdl/gpu_texture.h"

#include <algorithm>
#include <cstddef>

namespace backend {

// The draw list's vertices go to SDL as they are, without a copy.
static_assert(sizeof(engine::DrawVertex) == sizeof(SDL_Vertex));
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

}  // namespace

void Submit(const engine::DrawList& list, SDL_Renderer* renderer, const SDL_Rect* within) {
    for (const engine::DrawList::Batch& b : list.batches()) {
        SDL_Rect clip{b.clip.x, b.clip.y, b.clip.w, b.clip.h};
        if (within && (!SDL_IntersectRect(&clip, within, &clip) || !Reaches(list, b, clip)))
            continue;
        DrawBatch(list, b, renderer, clip, b.firstIndex, b.firstIndex + b.indexCount);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

void SubmitAreas(const engine::DrawList& list, SDL_Renderer* renderer,
                 const std::vector<engine::DrawRect>& areas, std::vector<SDL_Rect>& rects) {
    rects.clear();
    for (const engine::DrawRect& r : areas) {
        const SDL_Rect area{r.x, r.y, r.w, r.h};
        SDL_RenderSetClipRect(renderer, &area);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer, &area);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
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
