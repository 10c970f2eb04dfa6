#include "backend/sdl/sdl_textures.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "backend/sdl/gpu_texture.h"
#include "core/log.h"

namespace backend {

const engine::DrawTexture* SdlTextures::Image(const std::string& path, float texelsPerPixel) {
    return images_.Get(path, texelsPerPixel);
}

TextureMaker::ImagePart SdlTextures::Part(const std::string& path, float texelsPerPixel,
                                          engine::Vec4 uv) {
    const TextureCache::Part part = images_.GetPart(path, texelsPerPixel, uv);
    return {part.texture, part.uv};
}

TextureSize SdlTextures::ImageSize(const std::string& path) {
    const SDL_Point size = images_.Size(path);
    return {size.x, size.y};
}

const engine::DrawTexture* SdlTextures::Text(const std::string& text, int pixelSize, bool bold,
                                             int wrapWidth, TextAlign align) {
    return texts_.Get(text, pixelSize, bold, wrapWidth, align);
}

namespace {

// A texture painted here, or another view of one, which leaves the pixels to their owner.
struct Painting : GpuTexture {
    bool alias = false;
};

void Clear(SDL_Renderer* renderer, const SDL_Rect* area) {
    SDL_RenderSetClipRect(renderer, area);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    if (area)
        SDL_RenderFillRect(renderer, area);
    else
        SDL_RenderClear(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(renderer, nullptr);
}

// Painting blends into a transparent texture, which leaves each texel's colour multiplied by
// its alpha; drawn blended, the texture would multiply by it again and darken every soft edge.
// Divided back, the texture goes onto what is below as the list drawn there itself would.
void Straighten(SDL_Renderer* renderer, SDL_Texture* texture, int width, int height) {
    std::vector<Uint32> texels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const int pitch = width * 4;
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, texels.data(), pitch) !=
        0)
        return;
    for (Uint32& t : texels) {
        const Uint32 a = t >> 24;
        if (a == 0 || a == 255)
            continue;
        auto straight = [a](Uint32 c) { return std::min<Uint32>(255, (c * 255 + a / 2) / a); };
        t = (a << 24) | (straight((t >> 16) & 0xff) << 16) | (straight((t >> 8) & 0xff) << 8) |
            straight(t & 0xff);
    }
    SDL_UpdateTexture(texture, nullptr, texels.data(), pitch);
}

}  // namespace

engine::DrawTexture* SdlTextures::Painted(int width, int height, const engine::DrawList& list,
                                          Blend blend) {
    // A texture copied in place of what is below is opaque; in the window's own format,
    // what is painted into it blends exactly as it would in the window.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (blend == Blend::Copy) {
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        const Uint32 own =
            window ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_UNKNOWN};
        if (own == SDL_PIXELFORMAT_RGB888 || own == SDL_PIXELFORMAT_ARGB8888)
            format = own;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width, height);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (!texture || SDL_SetRenderTarget(renderer_, texture) != 0) {
        if (!warned_) {
            warned_ = true;
            core::Log::Warning("Cannot draw into textures: {0}", SDL_GetError());
        }
        if (texture)
            SDL_DestroyTexture(texture);
        return nullptr;
    }
    // Transparent first; the list's pixels then replace it with their own alpha.
    Clear(renderer_, nullptr);
    Submit(list, renderer_);
    if (blend != Blend::Copy && format == SDL_PIXELFORMAT_ARGB8888)
        Straighten(renderer_, texture, width, height);
    SDL_SetRenderTarget(renderer_, previous);
    SDL_SetTextureBlendMode(texture, blend == Blend::Add    ? SDL_BLENDMODE_ADD
                                     : blend == Blend::Copy ? SDL_BLENDMODE_NONE
                                                            : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture,
                            blend == Blend::Copy ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    auto* made = new Painting;
    made->texture = texture;
    made->id = engine::DrawTexture::NextId();
    made->width = width;
    made->height = height;
    return made;
}

bool SdlTextures::Repaint(engine::DrawTexture* texture, const engine::DrawList& list,
                          const std::vector<engine::DrawRect>& areas) {
    auto* own = static_cast<Painting*>(texture);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, own->texture) != 0)
        return false;
    for (const engine::DrawRect& a : areas) {
        const SDL_Rect area{a.x, a.y, a.w, a.h};
        Clear(renderer_, &area);
        Submit(list, renderer_, &area);
    }
    SDL_SetRenderTarget(renderer_, previous);
    return true;
}

engine::DrawTexture* SdlTextures::Alias(const engine::DrawTexture* of) {
    auto* view = new Painting(*static_cast<const Painting*>(of));
    view->alias = true;
    view->id = engine::DrawTexture::NextId();
    return view;
}

void SdlTextures::Free(engine::DrawTexture* texture) {
    auto* own = static_cast<Painting*>(texture);
    if (!own->alias)
        SDL_DestroyTexture(own->texture);
    delete own;
}

}  // namespace backend
