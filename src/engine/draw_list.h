#pragma once
// One frame's drawing as plain data: triangles grouped in batches of one texture and one
// clip rectangle. Building the list is cheap; submitting it is not, so a backend compares
// a frame's list with the last one and skips drawing when nothing changed. Any backend
// (the desktop window, a browser canvas) submits it in its own way.
#include <cstdint>
#include <vector>

namespace engine {

// Screen coordinates in pixels, origin upper-left.
struct DrawPoint {
    float x = 0, y = 0;
};
struct DrawColor {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};
struct DrawRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const DrawRect&) const = default;
};
struct DrawFRect {
    float x = 0, y = 0, w = 0, h = 0;
};
struct DrawVertex {
    DrawPoint position;
    DrawColor color;
    DrawPoint texCoord;
};

// A texture a backend made, with an identity that is never reused, so a frame's
// fingerprint cannot mistake a new texture for a freed one at the same address. The
// backend derives its own texture from this one.
struct DrawTexture {
    std::uint64_t id = 0;
    int width = 0;
    int height = 0;
    static std::uint64_t NextId();
};

class DrawList {
  public:
    struct Batch {
        DrawRect clip;
        const DrawTexture* texture;
        std::uint64_t textureId;
        int firstVertex, vertexCount, firstIndex, indexCount;
        // An opaque rectangle drawn without blending instead of triangles.
        bool fill = false;
        DrawFRect fillRect{};
        DrawColor fillColor{};
    };

    void Clear();
    void SetClip(const DrawRect& clip);
    // An opaque fill replaces what is below without blending, which software
    // rasterisers do much faster.
    void FillRect(const DrawFRect& r, DrawColor c);
    // Two triangles over four corners given in order around the quad.
    void Quad(const DrawTexture* texture, const DrawPoint p[4], const DrawPoint uv[4], DrawColor c);
    // Triangles with indices relative to `vertices`.
    void Triangles(const DrawTexture* texture, const DrawVertex* vertices, int vertexCount,
                   const int* indices, int indexCount);

    // Moves one vertex, for a picture that only changes place (a pulse between frames).
    void MoveVertex(std::size_t i, DrawPoint to) { vertices_[i].position = to; }

    std::uint64_t Fingerprint() const;
    // Rectangles outside which this list draws the same pixels as `shown` (none when the
    // lists are equal), clipped to the batches' clip rectangles. Overlapping ones are
    // merged; past `maxRects` the nearest ones join.
    std::vector<DrawRect> ChangedSince(const DrawList& shown, std::size_t maxRects = 8) const;
    // The pixels `b` (one of this list's batches) may touch: its vertices' bounds, widened by a
    // pixel for edges that rasterise into the next one, within its clip; empty when it draws
    // nothing.
    DrawRect Reach(const Batch& b) const;
    const std::vector<Batch>& batches() const { return batches_; }
    const std::vector<DrawVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    std::size_t vertexCount() const { return vertices_.size(); }
    std::size_t batchCount() const { return batches_.size(); }

  private:
    Batch& BatchFor(const DrawTexture* texture);

    DrawRect clip_{0, 0, 0, 0};
    std::vector<DrawVertex> vertices_;
    std::vector<int> indices_;
    std::vector<Batch> batches_;
};

}  // namespace engine
