#pragma once
// Texts drawn once by the browser into white textures (the vertex colour tints them), so
// every script the browser can show renders; kept while they are shown and dropped some
// frames after they stop being drawn.
#include <map>
#include <string>
#include <tuple>

#include "backend/draw/texture_maker.h"
#include "backend/web/page_texture.h"

namespace backend {

class TextCache {
  public:
    using Align = TextAlign;

    TextCache() = default;
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // `text` at `pixelSize`, lines broken at newlines and beyond `wrapWidth` pixels
    // (0: newlines only); null for an empty text.
    const PageTexture* Get(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                           Align align);
    // Drops what was not asked for during the last `frames` calls.
    void EndFrame(int frames = 120);
    std::size_t size() const { return texts_.size(); }

  private:
    using Key = std::tuple<std::string, int, bool, int, int>;
    struct Entry {
        PageTexture texture;
        long lastUsed = 0;
    };

    std::map<Key, Entry> texts_;
    long frame_ = 0;
};

}  // namespace backend
