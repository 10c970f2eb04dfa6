#pragma once
// Image files as textures at the sizes they are drawn at. An image is decoded when a size of
// it is first asked for, scaled down once to that size (in quarter-octave steps) and the
// decoded file let go, so a 1280-pixel atlas shown as 56-pixel icons costs a 280-pixel
// texture, and renderers that sample without filtering still draw it smoothly. A PNG is
// halved while it is read, so its full size is never decoded for a small texture.
#include <SDL.h>

#include <map>
#include <string>
#include <unordered_map>

#include "backend/sdl/gpu_texture.h"

namespace backend {

class TextureCache {
  public:
    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The image at `path` scaled to draw `texelsPerPixel` texels of the full image into one
    // screen pixel (never above full size); null when the file cannot be read. Valid until
    // two frames after the frame it was last asked for in.
    const GpuTexture* Get(const std::string& path, float texelsPerPixel = 1);
    // Full-size width and height, or 0 x 0.
    SDL_Point Size(const std::string& path);
    // Marks a new frame: sizes not drawn for a while may go.
    void BeginFrame();
    // Texels held by every texture, and files decoded so far, for measuring.
    long long TexelCount() const;
    long decodings() const { return decodings_; }

  private:
    struct Level {
        GpuTexture texture;
        long lastUse = 0;
    };
    struct Entry {
        bool read = false;
        bool readable = false;
        bool reducible = false;  // a plain PNG, read straight to a halved size
        int width = 0, height = 0;
        std::map<int, Level> levels;  // by quarter octaves below full size, 0 = full size
    };
    Entry& Find(const std::string& path);
    // The file halved `halvings` times (a PNG; other files come at full size).
    SDL_Surface* Decode(const std::string& path, int halvings);
    // The decoded file of `path`, kept while frames keep asking for new sizes of it.
    SDL_Surface* Source(const std::string& path, int halvings);
    void DropSource();
    void Trim(Entry& entry);

    SDL_Renderer* renderer_;
    bool filtered_ = true;  // the renderer samples textures linearly
    std::unordered_map<std::string, Entry> entries_;
    long frame_ = 0;
    SDL_Surface* decoded_ = nullptr;
    std::string decodedPath_;
    int decodedHalvings_ = 0;
    long decodedUse_ = 0;
    long decodings_ = 0;
};

}  // namespace backend
