/*
 * Has the page draw each distinct combination of text, size, weight, wrap width and alignment
 * once, and hands out the same texture until it falls out of use. Get stamps an entry with the
 * current frame count, and EndFrame advances that count and frees entries whose stamp is too old,
 * so a returned pointer should not be kept past EndFrame.
 */
#include "backend/web/text_cache.h"

#include <algorithm>

#include "backend/web/page_calls.h"

namespace backend {

namespace {
constexpr int kMaxPixelSize = 512;
}  // namespace

TextCache::~TextCache() {
    for (auto& [key, e] : texts_)
        tt_gl_texture_free(e.texture.slot);
}

const PageTexture* TextCache::Get(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                                  Align align) {
    if (text.empty() || pixelSize <= 0)
        return nullptr;
    // Limits are applied before the key is made, so sizes 600 and 512 share one entry.
    pixelSize = std::min(pixelSize, kMaxPixelSize);
    wrapWidth = std::max(wrapWidth, 0);
    Key key{text, pixelSize, bold, wrapWidth, static_cast<int>(align)};
    auto found = texts_.find(key);
    if (found != texts_.end()) {
        // A failed drawing is stamped too, so it is not tried again while the text keeps being
        // asked for.
        found->second.lastUsed = frame_;
        return found->second.texture.slot ? &found->second.texture : nullptr;
    }
    Entry& entry = texts_[key];
    entry.lastUsed = frame_;
    int size[2] = {0, 0};
    const int alignCode = align == Align::Left ? 0 : align == Align::Right ? 2 : 1;
    entry.texture.slot =
        tt_text_texture(text.c_str(), pixelSize, bold ? 1 : 0, wrapWidth, alignCode, size);
    if (entry.texture.slot) {
        entry.texture.id = engine::DrawTexture::NextId();
        entry.texture.width = size[0];
        entry.texture.height = size[1];
    }
    return entry.texture.slot ? &entry.texture : nullptr;
}

void TextCache::EndFrame(int frames) {
    // A sweep a second is plenty; texts live for seconds, not frames.
    if (++frame_ % 60 != 0)
        return;
    for (auto it = texts_.begin(); it != texts_.end();) {
        // With 120 frames and a sweep at every 60th call, an entry goes 121 to 180 calls after its
        // last use.
        if (frame_ - it->second.lastUsed > frames) {
            tt_gl_texture_free(it->second.texture.slot);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace backend
