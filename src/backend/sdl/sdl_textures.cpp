#include "backend/sdl/sdl_textures.h"

#include "backend/sdl/gpu_texture.h"
#include "core/log.h"

namespace backend {

const engine::DrawTexture* SdlTextures::Image(const std::string& path, float texelsPerPixel) {
    return images_.Get(path, texelsPerPixel);
}

TextureSize SdlTextures::ImageSize(const std::string& path) {
    const SDL_Point size = images_.Size(path);
    return {size.x, size.y};
}

const engine::DrawTexture* SdlTextures::Text(const std::string& text, int pixelSize, bool bold,
                                             int wrapWidth, TextAlign align) {
    return texts_.Get(text, pixelSize, bold, wrapWidth, align);
}

engine::DrawTexture* SdlTextures::Painted(int width, int height, const engine::DrawList& list,
                                          Blend blend) {
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, width, height);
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
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    Submit(list, renderer_);
    SDL_SetRenderTarget(renderer_, previous);
    SDL_SetTextureBlendMode(texture, blend == Blend::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    auto* made = new GpuTexture;
    made->texture = texture;
    made->id = engine::DrawTexture::NextId();
    made->width = width;
    made->height = height;
    return made;
}

void SdlTextures::Free(engine::DrawTexture* texture) {
    auto* own = static_cast<GpuTexture*>(texture);
    SDL_DestroyTexture(own->texture);
    delete own;
}

}  // namespace backend
