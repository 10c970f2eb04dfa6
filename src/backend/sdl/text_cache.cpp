/*
 * Renders a text the first time its key is asked for and returns the same texture until it has
 * gone unused long enough. Get stamps entries with the frame counter that EndFrame advances and
 * sweeps by. Failed renderings stay as entries without a texture, so they are not tried again each
 * frame. When coverage is kept, `byId_` leads from a texture's id to its entry and must lose the
 * id whenever the entry goes.
 */
#include "backend/sdl/text_cache.h"

#include <algorithm>
#include <cstring>

#include "backend/sdl/fonts.h"
#include "core/log.h"

namespace backend {

namespace {
constexpr int kMaxPixelSize = 512;
}  // namespace

TextCache::~TextCache() {
    Clear();
}

// Pointers given out by Get, and the coverage behind them, are invalid afterwards. The renderer
// must still exist, in the destructor too.
void TextCache::Clear() {
    for (auto& [key, e] : texts_)
        SDL_DestroyTexture(e.texture.texture);
    texts_.clear();
    byId_.clear();
}

// Call it before fetching the frame's texts, since the first call destroys the textures made so
// far.
void TextCache::KeepCoverage() {
    if (keepCoverage_)
        return;
    keepCoverage_ = true;
    Clear();
}

const std::vector<std::uint8_t>* TextCache::CoverageOf(const engine::DrawTexture& texture) const {
    auto found = byId_.find(texture.id);
    return found == byId_.end() ? nullptr : &found->second->coverage;
}

const GpuTexture* TextCache::Get(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                                 Align align) {
    if (text.empty() || pixelSize <= 0)
        return nullptr;
    // Limits are applied before the key is built, so sizes 600 and 512 share one entry, as do wrap
    // widths -5 and 0.
    pixelSize = std::min(pixelSize, kMaxPixelSize);
    wrapWidth = std::max(wrapWidth, 0);
    Key key{text, pixelSize, bold, wrapWidth, static_cast<int>(align)};
    auto found = texts_.find(key);
    if (found != texts_.end()) {
        found->second.lastUsed = frame_;
        // A null here is a remembered failure; while the text is asked for every frame, it is not
        // retried.
        return found->second.texture.texture ? &found->second.texture : nullptr;
    }
    // Made before the rendering, so that each early return below leaves the failure recorded.
    Entry& entry = texts_[key];
    entry.lastUsed = frame_;
    TTF_Font* font = faces_.For(text, pixelSize, bold);
    if (!font) {
        if (!warned_) {
            warned_ = true;
            core::Log::Warning("Cannot open font: {0}", TTF_GetError());
        }
        return nullptr;
    }
    // Alignment is a setting of the font, not of the call, so it is set before each rendering.
    TTF_SetFontWrappedAlign(font, align == Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                          : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(
        font, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapWidth));
    if (!s)
        return nullptr;
    entry.texture.texture = SDL_CreateTextureFromSurface(renderer_, s);
    if (entry.texture.texture) {
        SDL_SetTextureBlendMode(entry.texture.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture.texture, SDL_ScaleModeLinear);
        entry.texture.id = GpuTexture::NextId();
        entry.texture.width = s->w;
        entry.texture.height = s->h;
        if (keepCoverage_ && SDL_LockSurface(s) == 0) {
            entry.coverage.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
            for (int y = 0; y < s->h; ++y) {
                // Rows are `pitch` bytes apart, which can be more than the width times the pixel
                // size.
                const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
                for (int x = 0; x < s->w; ++x) {
                    Uint32 pixel = 0;
                    std::memcpy(&pixel, row + x * s->format->BytesPerPixel,
                                s->format->BytesPerPixel);
                    Uint8 r, g, b, a;
                    SDL_GetRGBA(pixel, s->format, &r, &g, &b, &a);
                    entry.coverage[static_cast<std::size_t>(y * s->w + x)] = a;
                }
            }
            SDL_UnlockSurface(s);
            // The address stays good while other texts come and go, because a map does not move
            // its elements.
            byId_[entry.texture.id] = &entry;
        }
    }
    SDL_FreeSurface(s);
    return entry.texture.texture ? &entry.texture : nullptr;
}

void TextCache::EndFrame(int frames) {
    // A sweep a second is plenty; texts live for seconds, not frames.
    if (++frame_ % 60 != 0)
        return;
    // Sweeps come at multiples of 60, so a text can outlast `frames`: last used at frame 100 with
    // the default 120, it survives the sweep at 180 (80) and goes at 240 (140).
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > frames) {
            byId_.erase(it->second.texture.id);
            SDL_DestroyTexture(it->second.texture.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace backend
