#pragma once
// What a camera shows that stays still (the board between moves), painted once into a
// texture of the screen's size and put on screen as a grid of squares. It is painted again
// only where what it holds changed, and only a square painted into counts as changed on
// screen. What moves is drawn each frame on top of the layer, above what keeps still
// whatever their order, until it stops. What changes where it stands (a colour fading) stays
// in the layer as it was painted, and its reach is drawn again over the layer each frame,
// everything there in its order, until it keeps still long enough to be painted in again.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "backend/draw/texture_maker.h"
#include "engine/draw_list.h"

namespace backend {

class StillLayer {
  public:
    explicit StillLayer(TextureMaker& maker) : maker_(maker) {}
    ~StillLayer();
    StillLayer(const StillLayer&) = delete;
    StillLayer& operator=(const StillLayer&) = delete;

    // Where one thing a camera draws starts in its list: the batch, vertex and index counts
    // of the list before it was drawn. `who` tells things apart from frame to frame.
    struct Span {
        const void* who = nullptr;
        int batch = 0, vertex = 0, index = 0;
        bool moves = false;  // changes between frames by itself (a pulse): never in the layer
        // Drawn as `who` was drawn in the last frame composed, so it need not be looked at.
        bool same = false;
    };
    static Span Start(const void* who, const engine::DrawList& list);
    // Draws piece `k` of `from` (its pieces marked by `spans`) into `to` as it was drawn;
    // `scratch` holds its indices on the way.
    static void AppendPiece(const engine::DrawList& from, const std::vector<Span>& spans,
                            std::size_t k, engine::DrawList& to, std::vector<int>& scratch);

    // Puts into `out` what `drawn` shows: a camera's drawing within `clip`, its pieces marked
    // by `spans` in drawing order, the first of them its background, opaque over `clip`.
    // Pieces that stayed as they are go through the layer; the rest are drawn as they are.
    void Compose(const engine::DrawList& drawn, const std::vector<Span>& spans,
                 const engine::DrawRect& clip, int width, int height, engine::DrawList& out);
    // False once the backend turned out unable to paint into textures.
    bool usable() const { return !failed_; }
    // Whether the last composition drew something that had moved since the one before above
    // the layer: composed once more as it stands, it is drawn in its order. A frame that
    // shows the same picture must still be composed while this holds.
    bool settling() const { return settling_; }
    // Squares shown anew and pixels painted since the start, for measuring.
    long squaresPainted() const { return squaresPainted_; }
    long pixelsPainted() const { return pixelsPainted_; }

  private:
    struct Square {
        engine::DrawRect rect;
        engine::DrawTexture* view = nullptr;
    };
    struct Seen {
        std::uint64_t hash = 0;
        engine::DrawRect reach;
        int stillFrames = 0;
        // Drawn in its order through the layer: it stands where it stood.
        bool member = false;
        // The layer holds a picture of it, drawn as `layerHash` tells, where it reaches.
        bool painted = false;
        std::uint64_t layerHash = 0;
        // Its reach is drawn again over the layer until it is painted in as it is.
        bool redrawn = false;
        long frame = 0;  // the last frame composed with it
    };
    struct Piece {
        std::uint64_t hash = 0;
        engine::DrawRect reach;
    };
    bool Prepare(const engine::DrawRect& clip, int width, int height);
    void Release();

    TextureMaker& maker_;
    engine::DrawTexture* texture_ = nullptr;
    std::vector<Square> squares_;
    int columns_ = 0;
    engine::DrawRect clip_;
    int width_ = 0, height_ = 0;
    bool failed_ = false;
    std::unordered_map<const void*, Seen> seen_;
    long composed_ = 0;
    // Scratch kept between frames.
    std::vector<Piece> pieces_;
    std::vector<Seen*> seenOf_;
    std::vector<char> role_;
    std::vector<engine::DrawRect> settled_;  // reaches painted in again as they are now
    std::vector<engine::DrawRect> redrawn_;  // drawn again over the layer, apart
    // What the layer holds a picture of, and where, as of the last composition.
    struct Held {
        const void* who = nullptr;
        engine::DrawRect reach;
    };
    std::vector<Held> held_;
    std::vector<engine::DrawRect> dirty_;
    std::vector<int> rebased_;
    engine::DrawList paint_;
    long squaresPainted_ = 0;
    long pixelsPainted_ = 0;
    bool settling_ = false;
};

}  // namespace backend
