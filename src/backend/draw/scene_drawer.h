#pragma once
// Turns what the world shows into a draw list: every enabled camera's renderers and
// particles far to near, then the screen canvases in hierarchy order.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend/draw/still_layer.h"
#include "backend/draw/texture_maker.h"
#include "backend/draw/tile_looks.h"
#include "engine/draw_list.h"
#include "engine/math.h"
#include "engine/render.h"
#include "engine/shape.h"

namespace engine {
class Camera;
class Canvas;
class Image;
class MeshRenderer;
class ParticleSystem;
class Renderer;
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
        : textures_(textures),
          looks_(textures),
          discs_(textures),
          shapes_(textures, kShapeTexels),
          still_(textures) {}

    // Fills `out` with the frame for an output of `width` x `height` pixels, its pulses
    // (Renderer::drawPulse) as they stand `secondsAhead` of real time after the world's
    // last step.
    void Build(engine::World& world, int width, int height, engine::DrawList& out,
               double secondsAhead = 0);
    // Whether the last frame built has a pulse in it: it changes while the world stands still.
    bool pulsing() const { return pulsing_; }
    // Moves the pulses in `list` (the last frame built, or one equal to it) on to where they
    // are `secondsAhead` of real time after the world's last step, without building the
    // frame again; false when they cannot be moved alone (the list is another, or a pulse
    // is not a picture's quad), and a Build must do it.
    bool MovePulses(engine::DrawList& list, const engine::World& world, double secondsAhead);
    // When, on the game clock, the pulses drawn last will have moved by about a pixel and
    // want drawing again.
    double PulsesMoveAt() const;
    // What MovePulses can change in the last frame built, whatever the time: the pixels its
    // pulses reach at their largest (within `bounds`), and the first vertex they are drawn
    // with, so everything the list draws before it lies below them. Empty when they cannot
    // be moved alone.
    struct PulseSpan {
        engine::DrawRect reach;
        std::size_t firstVertex = 0;
    };
    std::optional<PulseSpan> PulsesSpan(const engine::DrawRect& bounds) const;
    const StillLayer& still() const { return still_; }
    // What the camera whose drawing goes through the still layer drew in the last frame built,
    // before the layer took it: every renderer's piece in drawing order.
    const engine::DrawList& layeredDrawing() const { return layered_; }
    // The next Build draws every renderer again instead of using what it drew before.
    void ForgetDrawings() { keptFrame_ = {}; }
    // Renderers the last frame built drew as they were drawn in the frame before, unchanged.
    int keptPieces() const { return keptPieces_; }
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
    // What a camera draws, in drawing order: larger z is farther and goes first.
    struct Item {
        enum class What { Tile, Sprite, Particles };
        float z;
        int order;
        int kind;  // renderers before particles at equal depth and order
        std::size_t sequence;
        const engine::Component* component;
        What what;    // which of the three `component` is, known from the list it came from
        void* drawn;  // what the drawer keeps of a renderer
        bool kept;    // its piece of the last frame serves again
    };
    std::vector<Item> items_;  // kept for its capacity
    void DrawCamera(engine::World& world, const engine::Camera& camera);
    void DrawTile(const engine::Camera& camera, const engine::MeshRenderer& tile);
    // The tile's look as one quad of its cached texture; false when it must be painted here.
    // `toPixels(local)` maps the tile's units to pixels; `paint(into, map, tint, brightness)`
    // paints the look into `into` through a map of the same kind.
    template <class Map, class Painter>
    bool DrawTileLook(const Map& toPixels, float hx, float hy, float sy, engine::Color tint,
                      float brightness, const Painter& paint);
    void DrawSprite(const engine::Camera& camera, const engine::SpriteRenderer& sprite);
    // FillShape's drawing of a shape (`who` tells shapes apart from frame to frame), as one
    // copy of its cached picture where it stands upright as it stood in the frame before,
    // else in place.
    void DrawShape(const void* who, engine::DrawPoint origin, engine::DrawPoint ex,
                   engine::DrawPoint ey, engine::Vec2 size, engine::Color color,
                   const engine::Shape& shape);
    // The renderer's drawing scale in this frame, its pulse included.
    float DrawScaleOf(const engine::Renderer& renderer);
    void DrawParticles(const engine::Camera& camera, const engine::ParticleSystem& ps);
    // A particle's soft disc as one quad of its cached texture; false when it must be drawn
    // here.
    bool DrawDisc(engine::DrawPoint centre, float radius, int segments, engine::Color color);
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
    // Particles' discs, white, a texture per size, tinted as they are drawn.
    TileLooks discs_;
    // Interface panels, buttons and other shapes, painted once as they keep still: as many
    // as a level's bands, buttons and tray take (about 1.3 MiB); the rest (a popup's, say)
    // in place.
    static constexpr long long kShapeTexels = 512 * 1024;
    TileLooks shapes_;
    // Each shape's picture when last drawn, to tell one that keeps still.
    struct ShapeSeen {
        TileLooks::Key key{};
        long built = 0;  // the Build that drew it
        // Its picture's rectangle about the pixel it starts in, once painted: the key tells
        // it, so a shape that keeps still is not laid out again to find it.
        bool placed = false;
        float bx = 0, by = 0;
        int w = 0, h = 0;
    };
    std::unordered_map<const void*, ShapeSeen> shapeSeen_;
    engine::DrawList shapeScratch_;
    // What the drawer keeps of each renderer from frame to frame, in place (a map built anew
    // each frame costs an allocation a renderer).
    struct Drawn {
        // Its tile's look when last drawn, to tell a tile that moves from one at rest.
        TileLooks::Key lookKey{};
        long lookBuilt = 0;  // the Build that drew that look
        bool sawLook = false;
        // Its piece in the last frame's layered drawing, good again while nothing it reads
        // has changed since `drawnAt` (World::changeCount before that Build); -1 when it is
        // to be drawn anew.
        int span = -1;
        long built = 0;
        std::uint64_t drawnAt = 0;
        float z = 0;
        // False when its drawing depends on more than what it reads (a look chosen because it
        // moved since the frame before).
        bool keepable = true;
        // The textures it asked for, asked for again in each frame its piece is used again:
        // a texture not asked for goes.
        struct Asked {
            const std::string* path = nullptr;
            float texelsPerPixel = 0;
            const engine::DrawTexture* got = nullptr;
        };
        Asked images[2];
        int imageCount = 0;
        bool hasLook = false;
        bool lookAdded = false;
        TileLooks::Key look{};
        TileLooks::Look gotLook;
    };
    // Whether `renderer` reads only what it read when `drawn` was made, and so draws the same.
    static bool Unchanged(const engine::Renderer& renderer, const Drawn& drawn);
    // Asks again for the textures `drawn` uses; false when one of them is not the one it got.
    bool AskAgain(const Drawn& drawn);
    const engine::DrawTexture* Image(const std::string& path, float texelsPerPixel);
    std::unordered_map<const void*, Drawn> drawn_;
    Drawn* current_ = nullptr;  // the renderer being drawn
    // The frame the kept pieces come from: they are good only in a frame drawn alike.
    struct KeptFrame {
        const engine::Camera* camera = nullptr;
        long built = -1;
        std::uint64_t at = 0;
        int width = 0, height = 0;
        int screenWidth = 0, screenHeight = 0;
        bool clockRuns = false;
    };
    KeptFrame keptFrame_;
    engine::DrawList layered_;
    std::vector<StillLayer::Span> layeredSpans_;
    std::vector<int> scratch_;
    struct LastAsked {
        const std::string* path = nullptr;
        float texelsPerPixel = 0;
        const engine::DrawTexture* got = nullptr;
        const TileLooks::Key* look = nullptr;
        bool lookAdded = false;
        TileLooks::Look gotLook;
    };
    LastAsked lastAsked_;
    // Textures asked for in this frame (a few dozen at most), by their pointers' hash: a piece
    // that draws one of them is not asked for again, since what was asked for in the last
    // frame stays until the next.
    static constexpr std::size_t kAskedSlots = 64;
    std::array<const engine::DrawTexture*, kAskedSlots> asked_{};
    std::size_t askedCount_ = 0;
    // Where `texture` is in `asked_`, or the empty slot it would take.
    std::size_t AskedSlot(const engine::DrawTexture* texture) const;
    bool AskedNow(const engine::DrawTexture* texture) const;
    void NoteAsked(const engine::DrawTexture* texture);
    int keptPieces_ = 0;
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
    // A pulsing picture's quad in the frame: scaled about `anchor` by its pulse alone.
    struct PulseMark {
        const engine::DrawTexture* texture = nullptr;
        engine::DrawPoint anchor;
        engine::DrawPoint corners[4];
        float scale = 1;  // its pulse's part of the scale the corners are drawn at
        engine::Renderer::Pulse pulse;
        std::size_t vertex = 0;  // its first vertex in the frame
    };
    // Finds each mark's quad in `list`; false when one is missing.
    bool PlacePulses(const engine::DrawList& list);
    double pulseTime_ = 0;  // the game clock the frame's pulses are drawn at
    bool clockRuns_ = true;
    bool pulsing_ = false;
    int pulsed_ = 0;  // renderers drawn with a pulse
    std::vector<PulseMark> pulses_;
    bool pulsesPlaced_ = false;
    float width_ = 0, height_ = 0;
};

}  // namespace backend
