/*
 * Hands image and text requests to two caches, which keep ownership of what they return, and draws
 * lists into target textures that the caller owns. What Painted or Alias returns goes back through
 * Free, which destroys the pixels only for the texture that owns them, so an alias must not be
 * drawn after its original is freed. BeginFrame ages the images and EndFrame the texts, so both
 * belong in each frame.
 */
#pragma once
// The window's textures for the scene drawer: image files through SDL_image, texts through
// SDL_ttf, painted lists through the renderer's target textures.
#include <SDL.h>

#include "backend/draw/texture_maker.h"
#include "backend/sdl/text_cache.h"
#include "backend/sdl/texture_cache.h"

namespace backend {

class SdlTextures : public TextureMaker {
  public:
    explicit SdlTextures(SDL_Renderer* renderer)
        : renderer_(renderer), images_(renderer), texts_(renderer) {}

    const engine::DrawTexture* Image(const std::string& path, float texelsPerPixel) override;
    ImagePart Part(const std::string& path, float texelsPerPixel, engine::Vec4 uv) override;
    TextureSize ImageSize(const std::string& path) override;
    const engine::DrawTexture* Text(const std::string& text, int pixelSize, bool bold,
                                    int wrapWidth, TextAlign align) override;
    engine::DrawTexture* Painted(int width, int height, const engine::DrawList& list,
                                 Blend blend) override;
    // Takes only what Painted or Alias made, since it casts to their type; aliases show the new
    // pixels too.
    bool Repaint(engine::DrawTexture* texture, const engine::DrawList& list,
                 const std::vector<engine::DrawRect>& areas) override;
    engine::DrawTexture* Alias(const engine::DrawTexture* of) override;
    void Free(engine::DrawTexture* texture) override;
    void BeginFrame() override { images_.BeginFrame(); }
    void EndFrame() override { texts_.EndFrame(); }
    TextCache& texts() { return texts_; }

  private:
    SDL_Renderer* renderer_;
    TextureCache images_;
    TextCache texts_;
    bool warned_ = false;
};

}  // namespace backend
