#pragma once
// What each text of a frame is drawn over, for measuring its contrast: the frame is drawn
// whole and, just before each text, the pixels behind the text's rectangle are read back;
// with them go the text's colour and its glyphs' coverage at each of those pixels. A text
// over a gradient, a shadow or a picture is thus measured against what is really there.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backend/draw/scene_drawer.h"
#include "backend/sdl/text_cache.h"
#include "engine/draw_list.h"

namespace backend {

struct TextBackdrop {
    std::string text;
    engine::DrawColor color;
    SDL_Rect rect;                     // output pixels, inside the screen and the text's clip
    std::vector<std::uint8_t> behind;  // RGB, row by row over `rect`
    std::vector<std::uint8_t> ink;     // the glyphs' coverage (0-255) at each pixel of `rect`
};

// Draws `list` whole into the renderer's target, reading back behind every marked text
// whose coverage `texts` keeps.
std::vector<TextBackdrop> DrawReadingTextBackdrops(const engine::DrawList& list,
                                                   const std::vector<SceneDrawer::TextMark>& marks,
                                                   const TextCache& texts, SDL_Renderer* renderer);

// The record as JSON: the frame's number and size, the capture it goes with, and each text
// with its pixels (base64).
std::string TextBackdropsJson(const std::vector<TextBackdrop>& texts, int width, int height,
                              long frame, const std::string& capture);

}  // namespace backend
