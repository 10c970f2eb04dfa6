#pragma once
// PNG files decoded straight to a smaller size: each block of 2^n x 2^n pixels is averaged as
// the rows are read, so a 1280-pixel atlas drawn as 56-pixel icons never sits in memory at
// full size (6 MiB) on its way to a 320-pixel texture.
#include <SDL.h>

#include <string>

namespace backend {

struct PngSize {
    int width = 0, height = 0;
    bool interlaced = false;
};

// Width, height and interlacing from the file's header; false when it is not a readable PNG.
bool ReadPngSize(const std::string& path, PngSize& size);

// The image as ARGB8888, (width >> halvings) x (height >> halvings) large (at least 1 x 1),
// the pixels past the last whole block left out. Null when the file is not a readable,
// non-interlaced PNG; interlaced ones come in passes, not rows.
SDL_Surface* DecodeReducedPng(const std::string& path, int halvings);

}  // namespace backend
