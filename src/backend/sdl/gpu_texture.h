#pragma once
// The desktop window's texture and how a draw list reaches its renderer.
#include <SDL.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/draw_list.h"

namespace backend {

struct GpuTexture : engine::DrawTexture {
    SDL_Texture* texture = nullptr;
};

// Every texture in `list` must be a GpuTexture of `renderer`. With `within`, only the
// pixels inside it are drawn and batches wholly outside it are skipped.
void Submit(const engine::DrawList& list, SDL_Renderer* renderer, const SDL_Rect* within = nullptr);
// The frame of a renderer that draws into the window's own pixels: each of `areas` filled
// with black (but where the still layer's squares cover it) and `list` drawn within it, so
// only those pixels change; `rects` gets them for presenting.
void SubmitAreas(const engine::DrawList& list, SDL_Renderer* renderer,
                 const std::vector<engine::DrawRect>& areas, std::vector<SDL_Rect>& rects);
// The whole of `list`, calling `atStop(i)` when everything before `stops[i]` (a place in the
// list's indices; ascending) has been drawn and nothing after it.
void SubmitWithStops(const engine::DrawList& list, SDL_Renderer* renderer,
                     const std::vector<std::size_t>& stops,
                     const std::function<void(std::size_t)>& atStop);

}  // namespace backend
