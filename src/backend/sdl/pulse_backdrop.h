#pragma once
// What lies under a still screen's pulses (the tutorial's hand over its board) while only
// they move: the frame's pixels below them, drawn once and kept, so each of the pulses' own
// frames copies those back and draws only the pulses and what lies above them, instead of
// every tile and icon under them again. For a renderer that draws into the window's pixels.
#include <SDL.h>

#include <cstddef>
#include <vector>

#include "engine/draw_list.h"

namespace backend {

class PulseBackdrop {
  public:
    // `format` is the pixel format of what `renderer` draws into.
    PulseBackdrop(SDL_Renderer* renderer, Uint32 format) : renderer_(renderer), format_(format) {}
    ~PulseBackdrop();
    PulseBackdrop(const PulseBackdrop&) = delete;
    PulseBackdrop& operator=(const PulseBackdrop&) = delete;

    // Something below the pulses may have changed: the next Draw draws it anew.
    void Forget() { kept_ = false; }
    // Draws `areas` of `list`, a frame that differs from the one on screen in its pulses
    // alone, which reach no further than `reach` and are drawn from vertex `firstVertex` on;
    // `rects` gets what to present. False, having drawn nothing, when an area lies beyond
    // `reach` or nothing could be kept.
    bool Draw(const engine::DrawList& list, const engine::DrawRect& reach, std::size_t firstVertex,
              const std::vector<engine::DrawRect>& areas, std::vector<SDL_Rect>& rects);
    // How often the pixels below were drawn and kept.
    long keeps() const { return keeps_; }

  private:
    // Draws what lies below batch `firstAbove` within `reach` and keeps its pixels.
    bool Keep(const engine::DrawList& list, const engine::DrawRect& reach, std::size_t firstAbove);

    SDL_Renderer* renderer_;
    Uint32 format_;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
    bool kept_ = false;
    engine::DrawRect reach_;
    std::size_t firstAbove_ = 0;
    std::size_t batchCount_ = 0;
    // The batches from the pulses' first on that reach into `reach_`, drawn every time.
    std::vector<std::size_t> above_;
    engine::DrawList part_;
    long keeps_ = 0;
};

}  // namespace backend
