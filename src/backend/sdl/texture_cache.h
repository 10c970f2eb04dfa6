#pragma once
// Image files as textures at the sizes they are drawn at. An image is decoded when a size of
// it is first asked for, scaled down once to that size (in quarter-octave steps) and the
// decoded file let go, so a 1280-pixel atlas shown as 56-pixel icons costs a 280-pixel
// texture, and renderers that sample without filtering still draw it smoothly. A PNG is
// halved while it is read, so its full size is never decoded for a small texture. The pixels
// of the largest size made stay, so a smaller size asked for later (an icon shrinking away
// long after the board was dealt) is scaled from them instead of decoding the file again.
#include <SDL.h>

#include <array>
#include <map>
#include <string>
#include <unordered_map>

#include "backend/sdl/gpu_texture.h"
#include "engine/math.h"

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
    // The part `uv` of the image (min x, min y, max x, max y, v up from the bottom row), cut
    // out of it at the size Get would scale the whole image to, and where the part lies in
    // that texture (its edges fall inside the cut's outer texels).
    struct Part {
        const GpuTexture* texture = nullptr;
        engine::Vec4 uv;
    };
    Part GetPart(const std::string& path, float texelsPerPixel, engine::Vec4 uv);
    // Full-size width and height, or 0 x 0.
    SDL_Point Size(const std::string& path);
    // Marks a new frame: sizes not drawn for a while may go.
    void BeginFrame();
    // Texels held by every texture and by the largest sizes kept as pixels, and files decoded
    // so far, for measuring.
    long long TexelCount() const;
    long decodings() const { return decodings_; }

  private:
    struct Level {
        GpuTexture texture;
        long lastUse = 0;
    };
    struct Cut {
        SDL_Rect texels;  // of the scaled image
        engine::Vec4 uv;  // of the part within the cut
    };
    struct Entry {
        bool read = false;
        bool readable = false;
        bool reducible = false;  // a plain PNG, read straight to a halved size
        int width = 0, height = 0;
        std::map<int, Level> levels;     // by quarter octaves below full size, 0 = full size
        SDL_Surface* largest = nullptr;  // the pixels of the largest of `levels` made so far
        // Parts cut out of the image, by the part and then as levels.
        std::map<std::array<float, 4>, std::map<int, Level>> parts;
    };
    // The quarter-octave step below full size `texelsPerPixel` asks for, and that size.
    struct Step {
        int step = 0, width = 0, height = 0;
    };
    Step StepFor(const Entry& e, float texelsPerPixel) const;
    // The image scaled to `size`, to be freed by the caller; null when it cannot be read.
    SDL_Surface* Scaled(const std::string& path, const Entry& e, const Step& size);
    // As Scaled, from the largest size kept where that is large enough.
    SDL_Surface* ScaledFromLargest(const std::string& path, const Entry& e, const Step& size);
    static Cut CutFor(engine::Vec4 uv, int width, int height);
    Entry& Find(const std::string& path);
    // The file halved `halvings` times (a PNG; other files come at full size).
    SDL_Surface* Decode(const std::string& path, int halvings);
    // The decoded file of `path`, kept while frames keep asking for new sizes of it.
    SDL_Surface* Source(const std::string& path, int halvings);
    void DropSource();
    void Trim(std::map<int, Level>& levels);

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
