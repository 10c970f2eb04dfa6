/*
 * Renders painted tiles into textures and keeps them by key. On a miss Get records the caller's
 * painting in one draw list, has Paint render that list twice, once for each blend mode, and then
 * trims old looks. A pair is stored when both textures exist; a failure sets `failed_`, after
 * which Get returns empty looks and the caller has to draw another way.
 */
#include "backend/sdl/tile_looks.h"

#include <algorithm>

#include "core/log.h"

namespace backend {

namespace {
// Sizes kept at once: the board's, the tray's and those an animation passes through.
constexpr std::size_t kMaxLooks = 96;
}  // namespace

TileLooks::~TileLooks() {
    for (auto& [size, e] : looks_) {
        SDL_DestroyTexture(e.blended.texture);
        SDL_DestroyTexture(e.added.texture);
    }
}

GpuTexture TileLooks::Paint(int width, int height, const engine::DrawList& list,
                            SDL_BlendMode mode) {
    GpuTexture t;
    t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  width, height);
    if (!t.texture)
        return t;
    // The current target is remembered and put back after drawing, so painting a look in mid-frame
    // does not redirect what the renderer draws next.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, t.texture) != 0) {
        SDL_DestroyTexture(t.texture);
        t.texture = nullptr;
        return t;
    }
    // Transparent first; the look's pixels then replace it with their own alpha.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    Submit(list, renderer_);
    SDL_SetRenderTarget(renderer_, previous);
    SDL_SetTextureBlendMode(t.texture, mode);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    t.id = GpuTexture::NextId();
    t.width = width;
    t.height = height;
    return t;
}

TileLooks::Look TileLooks::Get(const Key& key, int width, int height,
                               const std::function<void(engine::DrawList&)>& paint) {
    if (failed_ || width <= 0 || height <= 0)
        return {};
    auto found = looks_.find(key);
    if (found == looks_.end()) {
        engine::DrawList list;
        // The list's pixels are the texture's, so the clip starts at 0, 0 and spans the whole
        // texture.
        list.SetClip({0, 0, width, height});
        paint(list);
        Entry e;
        e.lastUse = frame_;
        e.blended = Paint(width, height, list, SDL_BLENDMODE_BLEND);
        e.added = Paint(width, height, list, SDL_BLENDMODE_ADD);
        if (!e.blended.texture || !e.added.texture) {
            SDL_DestroyTexture(e.blended.texture);
            SDL_DestroyTexture(e.added.texture);
            core::Log::Warning("Cannot draw tiles into textures: {0}", SDL_GetError());
            failed_ = true;
            return {};
        }
        found = looks_.emplace(key, e).first;
        // The new entry is stamped with this frame, so Trim leaves it in place and the second
        // lookup finds it.
        Trim();
        found = looks_.find(key);
    }
    found->second.lastUse = frame_;
    // These point into map nodes, which stay put when other looks are added or erased.
    return {&found->second.blended, &found->second.added};
}

void TileLooks::Trim() {
    // More than 96 looks can remain while all of them were used in this frame or the last.
    while (looks_.size() > kMaxLooks) {
        auto oldest = std::min_element(
            looks_.begin(), looks_.end(),
            [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        // What this frame and the one on screen draw stays.
        if (oldest->second.lastUse >= frame_ - 1)
            return;
        SDL_DestroyTexture(oldest->second.blended.texture);
        SDL_DestroyTexture(oldest->second.added.texture);
        looks_.erase(oldest);
    }
}

}  // namespace backend
