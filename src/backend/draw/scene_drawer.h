#pragma once
// Turns what the world shows into a draw list: every enabled camera's renderers and
// particles far to near, then the screen canvases in hierarchy order.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend/draw/still_layer.h"
#include "backend/draw/texture_maker.h"
#include "backend/draw/tile_looks.h"
#include "engine/draw_list.h"
#include "engine/math.h"

namespace engine {
class Camera;
class Canvas;
class Image;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;
class Text;
class TextEntry;
class World;
}  // namespace engine

namespace backend {

class SceneDrawer {
  public:
    // `textures` makes every texture drawn and outlives the drawer.
    explicit SceneDrawer(TextureMaker& textures)
        : textures_(textures), looks_(textures), still_(textures) {}

    // Fills `out` with the frame for an output of `width` x `height` pixels.
    void Build(engine::World& world, int width, int height, engine::DrawList& out);
    const StillLayer& still() const { return still_; }
    // Lays the interface out, then tells how far the world's picture has come
    // (World::changeCount): a frame of the same count and size as the last one drawn shows
    // the same picture, so it need not be built at all.
    static std::uint64_t SceneVersion(engine::World& world);

    // A text the frame draws: what it says, where, in which colour, and the place in the
    // draw list's indices where its quad begins (everything before it is behind it).
    struct TextMark {
        std::string text;
        const engine::DrawTexture* texture;
        engine::DrawFRect rect;
        engine::DrawColor color;
        std::size_t firstIndex;
    };
    // While on, each Build lists the texts it draws.
    void MarkTexts(bool on) { markTexts_ = on; }
    const std::vector<TextMark>& textMarks() const { return marks_; }

  private:
    void DrawCamera(engine::World& world, const engine::Camera& camera);
    void DrawTile(const engine::Camera& camera, const engine::MeshRenderer& tile);
    // The tile's look as one quad of its cached texture; false when it must be painted here.
    using ToPixelsOf = std::function<engine::DrawPoint(engine::Vec2 local)>;
    using LookPainter = std::function<void(engine::DrawList& into, const ToPixelsOf& map,
                                           engine::Color tint, float brightness)>;
    // `who` tells tiles apart from frame to frame.
    bool DrawTileLook(const void* who, const ToPixelsOf& toPixels, float hx, float hy, float sy,
                      engine::Color tint, float brightness, const LookPainter& paint);
    void DrawSprite(const engine::Camera& camera, const engine::SpriteRenderer& sprite);
    void DrawParticles(const engine::Camera& camera, const engine::ParticleSystem& ps);
    void DrawCanvas(engine::Canvas& canvas);
    void DrawImage(const engine::Image& image);
    void DrawText(const engine::Text& text, float canvasScale);
    void DrawTextEntry(const engine::TextEntry& entry);
    // The clip rectangle (pixels, origin upper-left) of an engine screen rectangle.
    engine::DrawRect ToDrawRect(const engine::Rect& r) const;
    engine::DrawPoint ToPixels(engine::Vec3 screen) const { return {screen.x, height_ - screen.y}; }
    // An upright text quad from `q[0]` to `q[2]`, marked first when texts are marked.
    void PutText(const std::string& text, const engine::DrawTexture* texture,
                 const engine::DrawPoint q[4], engine::Color color);

    TextureMaker& textures_;
    TileLooks looks_;
    // Each tile's look when last drawn, to tell a tile that moves from one at rest; kept in
    // place from frame to frame, which a map built anew each frame is not.
    struct LookSeen {
        TileLooks::Key key;
        long built = 0;  // the Build that drew it
    };
    std::unordered_map<const void*, LookSeen> lookSeen_;
    long built_ = 0;
    // The first camera whose background is opaque keeps what stays still in a layer; its
    // drawing goes to `staged_` first, in pieces marked by `spans_`.
    StillLayer still_;
    bool stillTaken_ = false;
    engine::DrawList staged_;
    std::vector<StillLayer::Span> spans_;
    std::vector<TextMark> marks_;
    bool markTexts_ = false;
    engine::DrawList* out_ = nullptr;
    float width_ = 0, height_ = 0;
};

}  // namespace backend
