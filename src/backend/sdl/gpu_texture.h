#pragma once
// The desktop window's texture and how a draw list reaches its renderer.
#include <SDL.h>

#include "engine/draw_list.h"

namespace backend {

struct GpuTexture : engine::DrawTexture {
    SDL_Texture* texture = nullptr;
};

// Every texture in `list` must be a GpuTexture of `renderer`. With `within`, only the
// pixels inside it are drawn and batches wholly outside it are skipped.
void Submit(const engine::DrawList& list, SDL_Renderer* renderer, const SDL_Rect* within = nullptr);

}  // namespace backend
