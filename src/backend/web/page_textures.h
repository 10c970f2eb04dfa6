#pragma once
// The page's textures for the scene drawer: image files through stb_image, texts drawn by
// the browser. The page cannot paint into textures (WebGL takes a tile's outlines in one
// buffer anyway), so the drawer paints tiles in place.
#include "backend/draw/texture_maker.h"
#include "backend/web/text_cache.h"
#include "backend/web/texture_cache.h"

namespace backend {

class PageTextures : public TextureMaker {
  public:
    const engine::DrawTexture* Image(const std::string& path, float texelsPerPixel) override {
        return images_.Get(path, texelsPerPixel);
    }
    TextureSize ImageSize(const std::string& path) override { return images_.Size(path); }
    const engine::DrawTexture* Text(const std::string& text, int pixelSize, bool bold,
                                    int wrapWidth, TextAlign align) override {
        return texts_.Get(text, pixelSize, bold, wrapWidth, align);
    }
    engine::DrawTexture* Painted(int, int, const engine::DrawList&, Blend) override {
        return nullptr;
    }
    bool Repaint(engine::DrawTexture*, const engine::DrawList&,
                 const std::vector<engine::DrawRect>&) override {
        return false;
    }
    engine::DrawTexture* Alias(const engine::DrawTexture*) override { return nullptr; }
    void Free(engine::DrawTexture*) override {}
    void BeginFrame() override { images_.BeginFrame(); }
    void EndFrame() override { texts_.EndFrame(); }

  private:
    TextureCache images_;
    TextCache texts_;
};

}  // namespace backend
