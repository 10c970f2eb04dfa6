#include "backend/sdl/texture_cache.h"

#include <SDL_image.h>

#include <cmath>

#include "core/log.h"

namespace backend {

namespace {
constexpr int kMaxLevels = 6;
constexpr int kSmallestSide = 8;

GpuTexture Upload(SDL_Renderer* renderer, SDL_Surface* surface) {
    GpuTexture t;
    t.texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (!t.texture)
        return t;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    t.id = GpuTexture::NextId();
    t.width = surface->w;
    t.height = surface->h;
    return t;
}
}  // namespace

TextureCache::~TextureCache() {
    for (auto& [path, entry] : entries_)
        for (GpuTexture& t : entry.levels)
            SDL_DestroyTexture(t.texture);
}

TextureCache::Entry& TextureCache::Load(const std::string& path) {
    auto found = entries_.find(path);
    if (found != entries_.end())
        return found->second;
    Entry& entry = entries_[path];
    SDL_Surface* loaded = path.empty() ? nullptr : IMG_Load(path.c_str());
    if (!loaded) {
        core::Log::Warning("Cannot load image {0}: {1}", path, IMG_GetError());
        return entry;
    }
    SDL_Surface* level = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    while (level) {
        GpuTexture t = Upload(renderer_, level);
        if (!t.texture)
            break;
        entry.levels.push_back(t);
        int w = level->w / 2, h = level->h / 2;
        if (static_cast<int>(entry.levels.size()) >= kMaxLevels || w < kSmallestSide ||
            h < kSmallestSide)
            break;
        SDL_Surface* half = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (half && SDL_SoftStretchLinear(level, nullptr, half, nullptr) != 0) {
            SDL_FreeSurface(half);
            half = nullptr;
        }
        SDL_FreeSurface(level);
        level = half;
    }
    SDL_FreeSurface(level);
    return entry;
}

const GpuTexture* TextureCache::Get(const std::string& path, float texelsPerPixel) {
    Entry& e = Load(path);
    if (e.levels.empty())
        return nullptr;
    int level = 0;
    // Halving until a texel covers at least half a pixel; beyond that linear sampling
    // of the next level up is smooth enough.
    if (texelsPerPixel > 1.5f)
        level = static_cast<int>(std::floor(std::log2(texelsPerPixel / 1.5f))) + 1;
    if (level >= static_cast<int>(e.levels.size()))
        level = static_cast<int>(e.levels.size()) - 1;
    if (level < 0)
        level = 0;
    return &e.levels[static_cast<std::size_t>(level)];
}

SDL_Point TextureCache::Size(const std::string& path) {
    Entry& e = Load(path);
    if (e.levels.empty())
        return {0, 0};
    return {e.levels[0].width, e.levels[0].height};
}

}  // namespace backend
