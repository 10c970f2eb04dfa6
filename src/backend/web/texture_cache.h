#pragma once
// Image files as page textures, decoded once per path (stb_image, from the packed content).
// The page keeps mipmaps, so one texture serves every drawn size.
#include <string>
#include <unordered_map>

#include "backend/draw/texture_maker.h"
#include "backend/web/page_texture.h"

namespace backend {

class TextureCache {
  public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Null when the file cannot be read; the size wanted does not matter here.
    const PageTexture* Get(const std::string& path, float texelsPerPixel = 1);
    // Full-size width and height, or 0 x 0.
    TextureSize Size(const std::string& path);
    // Every texture stays for the page's life; the content is a few atlases.
    void BeginFrame() {}

  private:
    struct Entry {
        PageTexture texture;
        bool loaded = false;
    };
    Entry& Load(const std::string& path);

    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace backend
