#pragma once
// What a backend does for the scene drawer: it turns image files, texts and painted draw
// lists into textures of its own. The rest of drawing is the same for every backend.
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "engine/math.h"

namespace backend {

struct TextureSize {
    int x = 0, y = 0;
};

enum class TextAlign { Left, Center, Right };

class TextureMaker {
  public:
    // How a painted texture goes onto what is below it: blended by its alpha, added, or
    // copied texel for texel (without filtering) in place of it.
    enum class Blend { Blend, Add, Copy };

    virtual ~TextureMaker() = default;

    // The image at `path` scaled to draw `texelsPerPixel` texels of the full image into one
    // screen pixel (never above full size); null when the file cannot be read. Valid until
    // two frames after the frame it was last asked for in.
    virtual const engine::DrawTexture* Image(const std::string& path, float texelsPerPixel) = 0;
    // A part of an image (an atlas's sprite) and where it lies in the texture it comes in.
    struct ImagePart {
        const engine::DrawTexture* texture = nullptr;
        engine::Vec4 uv;  // min x, min y, max x, max y; v runs up from the bottom row
    };
    // The part `uv` of the image at `path`, scaled as Image scales the whole one. A backend
    // may cut it out into a texture of its own, so one avatar shown does not keep the whole
    // atlas; this one hands over the whole image.
    virtual ImagePart Part(const std::string& path, float texelsPerPixel, engine::Vec4 uv) {
        return {Image(path, texelsPerPixel), uv};
    }
    // The image's full-size width and height, or 0 x 0.
    virtual TextureSize ImageSize(const std::string& path) = 0;
    // White `text` (the vertex colour tints it) at `pixelSize`, lines broken at newlines and
    // beyond `wrapWidth` pixels (0: newlines only); null for an empty text or without a font.
    virtual const engine::DrawTexture* Text(const std::string& text, int pixelSize, bool bold,
                                            int wrapWidth, TextAlign align) = 0;
    // A new `width` x `height` texture holding what `list` draws (its pixels are the
    // texture's), transparent elsewhere; null when this backend cannot draw into textures.
    // It lives until Free.
    virtual engine::DrawTexture* Painted(int width, int height, const engine::DrawList& list,
                                         Blend blend) = 0;
    // Paints `list` again into `areas` of a texture Painted made, each cleared first; false
    // when that failed.
    virtual bool Repaint(engine::DrawTexture* texture, const engine::DrawList& list,
                         const std::vector<engine::DrawRect>& areas) = 0;
    // Another texture showing the texels of `of` (a painted one) with an id of its own, so a
    // draw list tells apart parts of one texture painted at different times. Freed before
    // `of`; null when this backend has none.
    virtual engine::DrawTexture* Alias(const engine::DrawTexture* of) = 0;
    virtual void Free(engine::DrawTexture* texture) = 0;

    // Around each frame the drawer builds: what was not drawn for a while may go.
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
};

}  // namespace backend
