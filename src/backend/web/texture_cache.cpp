/*
 * Loads an image file on first request and answers later ones from the map. Get and Size both go
 * through Load, so even asking for the size decodes and uploads the image. Entries are not erased,
 * and the map keeps its elements in place as it grows, so pointers from Get last as long as the
 * cache.
 */
#include "backend/web/texture_cache.h"

#include <stb_image.h>

#include "backend/web/page_calls.h"
#include "core/log.h"

namespace backend {

TextureCache::~TextureCache() {
    for (auto& [path, entry] : entries_)
        if (entry.texture.slot != 0)
            tt_gl_texture_free(entry.texture.slot);
}

TextureCache::Entry& TextureCache::Load(const std::string& path) {
    auto found = entries_.find(path);
    if (found != entries_.end())
        return found->second;
    // The entry is stored before decoding, so a file that fails is logged once and not read again.
    Entry& entry = entries_[path];
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes every image RGBA, whatever the file holds, as the upload
    // expects.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (pixels == nullptr) {
        core::Log::Warning("Cannot load image {0}: {1}", path, stbi_failure_reason());
        return entry;
    }
    entry.texture.slot = tt_gl_texture_rgba(pixels, w, h);
    stbi_image_free(pixels);
    entry.texture.id = engine::DrawTexture::NextId();
    entry.texture.width = w;
    entry.texture.height = h;
    entry.loaded = entry.texture.slot != 0;
    return entry;
}

const PageTexture* TextureCache::Get(const std::string& path, float) {
    Entry& entry = Load(path);
    return entry.loaded ? &entry.texture : nullptr;
}

TextureSize TextureCache::Size(const std::string& path) {
    Entry& entry = Load(path);
    return entry.loaded ? TextureSize{entry.texture.width, entry.texture.height}
                        : TextureSize{0, 0};
}

}  // namespace backend
