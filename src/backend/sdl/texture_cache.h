#pragma once
// Image files as textures, loaded once per path. Each image keeps a chain of halved
// copies, so icons drawn far smaller than their pixels stay smooth on renderers that
// sample without filtering.
#include <SDL.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "backend/sdl/gpu_texture.h"

namespace backend {

class TextureCache {
  public:
    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The level of the image at `path` that best fits drawing `texelsPerPixel` texels of
    // the full image into one screen pixel; null when the file cannot be read.
    const GpuTexture* Get(const std::string& path, float texelsPerPixel = 1);
    // Full-size width and height, or 0 x 0.
    SDL_Point Size(const std::string& path);

  private:
    struct Entry {
        std::vector<GpuTexture> levels;  // full size first
    };
    Entry& Load(const std::string& path);

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace backend
