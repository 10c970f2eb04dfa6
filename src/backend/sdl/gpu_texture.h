#pragma once
// The desktop window's texture and how a draw list reaches its renderer.
#include <SDL.h>

#include "engine/draw_list.h"

namespace backend {

struct GpuTexture : engine::DrawTexture {
    SDL_Texture* texture = nullptr;
};

// Every texture in `list` must be a GpuTexture of `renderer`.
void Submit(const engine::DrawList& list, SDL_Renderer* renderer);

}  // namespace backend
