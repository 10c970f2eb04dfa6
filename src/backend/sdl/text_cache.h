#pragma once
// Texts rendered once into white textures (the vertex colour tints them), kept while
// they are shown and dropped some frames after they stop being drawn.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "backend/draw/texture_maker.h"
#include "backend/sdl/fonts.h"
#include "backend/sdl/gpu_texture.h"

namespace backend {

class TextCache {
  public:
    using Align = TextAlign;

    explicit TextCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // `text` at `pixelSize`, lines broken at newlines and beyond `wrapWidth` pixels
    // (0: newlines only); null for an empty text or when no font is available.
    const GpuTexture* Get(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                          Align align);
    // Drops what was not asked for during the last `frames` calls.
    void EndFrame(int frames = 120);
    std::size_t size() const { return texts_.size(); }

    // From now on each text keeps its glyphs' coverage (the rendered alpha, one byte a
    // texel) for measuring; texts rendered before are rendered again.
    void KeepCoverage();
    // The coverage of a texture this cache made, when it keeps coverage; else null.
    const std::vector<std::uint8_t>* CoverageOf(const engine::DrawTexture& texture) const;

  private:
    using Key = std::tuple<std::string, int, bool, int, int>;
    struct Entry {
        GpuTexture texture;
        std::vector<std::uint8_t> coverage;
        long lastUsed = 0;
    };
    void Clear();

    SDL_Renderer* renderer_;
    FontFaces faces_;
    std::map<Key, Entry> texts_;
    std::map<std::uint64_t, const Entry*> byId_;  // only while coverage is kept
    long frame_ = 0;
    bool warned_ = false;
    bool keepCoverage_ = false;
};

}  // namespace backend
