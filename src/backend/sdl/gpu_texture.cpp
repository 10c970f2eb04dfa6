/*
 * Hands a finished draw list to SDL batch by batch, in list order, each under its own clip
 * rectangle.
 */
#include "backend/sdl/gpu_texture.h"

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

void Submit(const engine::DrawList& list, SDL_Renderer* renderer, const SDL_Rect* within) {
    const auto* vertices = reinterpret_cast<const SDL_Vertex*>(list.vertices().data());
    const int* indices = list.indices().data();
    for (const engine::DrawList::Batch& b : list.batches()) {
        SDL_Rect clip{b.clip.x, b.clip.y, b.clip.w, b.clip.h};
        // An empty intersection means nothing of the batch can show.
        if (within && !SDL_IntersectRect(&clip, within, &clip))
            continue;
        SDL_RenderSetClipRect(renderer, &clip);
        if (b.fill) {
            const SDL_FRect r{b.fillRect.x, b.fillRect.y, b.fillRect.w, b.fillRect.h};
            // Fills overwrite what lies beneath, with alpha forced to 255; blending is switched
            // back on afterwards.
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, b.fillColor.r, b.fillColor.g, b.fillColor.b, 255);
            SDL_RenderFillRectF(renderer, &r);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            continue;
        }
        const auto* texture = static_cast<const GpuTexture*>(b.texture);
        // Indices count from the batch's own first vertex, as the vertex pointer is already moved
        // there. Without a texture the vertex colours alone are drawn.
        SDL_RenderGeometry(renderer, texture ? texture->texture : nullptr, vertices + b.firstVertex,
                           b.vertexCount, indices + b.firstIndex, b.indexCount);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace backend
